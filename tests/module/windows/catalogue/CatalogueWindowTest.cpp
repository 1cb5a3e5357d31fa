// The charge catalogue window as a clerk drives it, offscreen: the tool bar, the paging text,
// the keyword box, the message boxes, the edit and filter dialogs.
#include "module/windows/catalogue/CatalogueFixture.h"

#include "grid/GridControl.h"
#include "module/frame/ModalWindows.h"
#include "windows/catalogue/TfrmVXInsurance_IAH1.h"
#include "windows/catalogue/TfrmVXInsurance_IAH1_Edit.h"
#include "windows/catalogue/TfrmVXInsurance_IAH1_Find.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace vx::test {
namespace {

// Drives the real window offscreen, with a scripted centre in place of the insurance service.
class CatalogueWindowTest : public CatalogueFixture {
protected:
    // The window takes ownership of the scripted centre; centre keeps a raw pointer to it for the
    // tests, which is only usable while the returned window lives. EnsureConstructed runs before
    // show() so that the actions and widgets exist when looked up.
    std::unique_ptr<TfrmVXInsurance_IAH1> OpenWindow() {
        EnsureQtApplication();
        auto scripted = std::make_unique<ScriptedCentre>();
        centre = scripted.get();
        auto window =
            std::make_unique<TfrmVXInsurance_IAH1>(nullptr, std::move(scripted), TestData());
        window->EnsureConstructed();
        window->show();
        return window;
    }
    // Looks the action up by object name and fires it as a toolbar click would. If the action is
    // missing, ASSERT_NE fails the test and returns before the trigger.
    static void Trigger(QWidget& window, const char* name) {
        auto* action = window.findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
};

TEST_P(CatalogueWindowTest, ShowsTheCommandsAndPagesThroughTheCatalogue) {
    auto window = OpenWindow();
    EXPECT_EQ(window->windowTitle(), "保险收费目录");
    // Each action's object name paired with its caption; the & marks the keyboard accelerator
    // letter, and the close button is looked up as a QAction like the rest.
    const std::pair<const char*, const char*> actions[] = {
        {"act_Refresh", "查询总记录"},     {"act_Add", "新增(&N)"},    {"act_Edit", "编辑(&E)"},
        {"act_AddByCopy", "复制新增(&T)"}, {"act_Delete", "删除(&D)"}, {"act_Find", "过滤(&F)"},
        {"act_DownLoad", "下载(&L)"},      {"btn_Close", "关闭(&C)"}};
    for (const auto& [name, caption] : actions) {
        auto* action = window->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->text(), caption);
    }
    EXPECT_EQ(window->InstitutionBox().currentData().toInt(), 1);
    EXPECT_EQ(window->PageInfo(), "总记录:0，页码:0/0");

    // Institution 1 fits on one page, so after the count the grid shows all of its rows and the
    // page text reads page 1 of 1.
    Trigger(*window, "act_Refresh");
    const int total = Scalar("select count(*) from IAH1 where IAA01 = 1");
    EXPECT_EQ(window->PageInfo(),
              QString::fromStdString("总记录:" + std::to_string(total) + "，页码:1/1"));
    EXPECT_EQ(window->Grid().TableView()->model()->rowCount(), total);
    EXPECT_EQ(window->Grid().View().Column(0).caption, "编码");

    // Answers every message box with Escape and records what it showed; NextPage on the only page
    // must raise exactly one box, the last-page notice.
    MsgBoxAnswerer answerer(MsgBoxAnswerer::PressEscape);
    Trigger(*window, "act_Next");
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, "已是最后一页！ ");
}

TEST_P(CatalogueWindowTest, EnterInTheKeywordBoxSearches) {
    auto window = OpenWindow();
    // Takes a code from institution 1's rows; the search on it must leave exactly one row.
    const std::string code = Text("select IAH04 from IAH1 where IAA01 = 1 order by IAH01");
    window->FindKey().setText(QString::fromStdString(code));
    QTest::keyClick(&window->FindKey(), Qt::Key_Return);
    EXPECT_EQ(window->Logic().kbmIAH1.RecordCount(), 1);
}

// The centre is scripted to answer the download with CentreAnswer(1, 3). The question must appear
// with the caption "询问", and Escape, which is not a Yes, must leave nothing saved under
// ItemCount(1, "D").
TEST_P(CatalogueWindowTest, TheDownloadAsksUnderItsOwnTitleBeforeSaving) {
    auto window = OpenWindow();
    const std::string answer = CentreAnswer(1, 3);
    centre->answers[InsuranceCommand::DownloadCatalogue] = [answer](int, std::string& reply) {
        reply = answer;
        return CommandResult::Done;
    };
    MsgBoxAnswerer answerer(MsgBoxAnswerer::PressEscape);
    Trigger(*window, "act_DownLoad");
    ASSERT_FALSE(answerer.seen.empty());
    EXPECT_EQ(answerer.seen[0].text, "是否保存下载信息？");
    EXPECT_EQ(answerer.seen[0].caption, "询问");
    EXPECT_EQ(ItemCount(1, "D"), 0) << "nothing is saved without a Yes";
}

// ClickButton(0) presses the first button of each box, which acts as Yes in the question and
// dismisses the success notice that follows; exactly two boxes are expected.
TEST_P(CatalogueWindowTest, DeleteAsksInABoxAndConfirmsInAnother) {
    auto window = OpenWindow();
    Trigger(*window, "act_Refresh");
    const int rows = window->Logic().kbmIAH1.RecordCount();
    MsgBoxAnswerer answerer(MsgBoxAnswerer::ClickButton(0));
    Trigger(*window, "act_Delete");
    ASSERT_EQ(answerer.seen.size(), 2u);
    EXPECT_EQ(answerer.seen[0].text.rfind("您确定要删除项目(", 0), 0u);
    EXPECT_EQ(answerer.seen[1].text, "删除成功！");
    EXPECT_EQ(window->Logic().kbmIAH1.RecordCount(), rows - 1);
}

TEST_P(CatalogueWindowTest, TheEditDialogShowsTheItemAndSavesItsChanges) {
    host->Library().inputCode = [](const std::string& text, int kind) {
        return (kind == 1 ? "P" : "W") + std::to_string(text.size());
    };
    auto window = OpenWindow();
    Trigger(*window, "act_Refresh");
    MemTable& list = window->Logic().kbmIAH1;
    list.First();
    const int id = list.FieldByName("IAH01").AsInteger();
    std::string title, code;
    // The callback is registered before the action fires because the checks after Trigger read
    // what it saw inside the dialog. It reads the title and code, types a new name, ticks IAH24.1
    // and presses OK.
    WhenShown<TfrmVXInsurance_IAH1_Edit>([&](TfrmVXInsurance_IAH1_Edit& dialog) {
        title = dialog.windowTitle().toStdString();
        code = static_cast<QLineEdit*>(dialog.FieldWidget("IAH04"))->text().toStdString();
        EXPECT_EQ(dialog.pgcPages->count(), 7);
        EXPECT_EQ(dialog.ckbContinue->text(), "编辑下一条");
        auto* name = static_cast<QLineEdit*>(dialog.FieldWidget("IAH05"));
        name->selectAll();
        QTest::keyClicks(name, "ab");
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.FieldWidget("ABBRP"))->text(), "P2")
            << "the name's input code follows";
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.FieldWidget("ABBRW"))->text(), "W2");
        static_cast<QCheckBox*>(dialog.FieldWidget("IAH24.1"))->setChecked(true);
        // The message box raised after OK is dismissed with Escape; the saved values below show
        // that the save still went through.
        WhenShown<TMsgBoxEx>([](TMsgBoxEx& box) { MsgBoxAnswerer::PressEscape(box); });
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    Trigger(*window, "act_Edit");
    EXPECT_EQ(title, "保险收费项目-编辑");
    EXPECT_EQ(code, list.FieldByName("IAH04").AsString());
    EXPECT_EQ(Text("select IAH05 from IAH1 where IAH01 = " + std::to_string(id)), "ab");
    // Ticking the IAH24.1 box must store 2 in IAH24.
    EXPECT_EQ(Scalar("select IAH24 from IAH1 where IAH01 = " + std::to_string(id)), 2);
    EXPECT_EQ(Text("select ABBRP from IAH1 where IAH01 = " + std::to_string(id)), "P2");
}

// Only the lowest-id item of institution 1 is given an update on the test day, so a filter on that
// day must list exactly one row.
TEST_P(CatalogueWindowTest, TheFilterDialogRefusesAnEmptyDateAndFiltersOnOk) {
    auto window = OpenWindow();
    db->Execute("update IAH1 set IAH45 = '2025-06-30 10:00:00' where IAA01 = 1 and IAH01 = "
                "(select min(IAH01) from IAH1 where IAA01 = 1)");
    bool keptOpen = false;
    WhenShown<TfrmVXInsurance_IAH1_Find>([&](TfrmVXInsurance_IAH1_Find& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "过滤设置");
        EXPECT_EQ(dialog.cmbIAW03->itemText(dialog.cmbIAW03->count() - 1), "未设置");
        // With the start date emptied, OK must leave the dialog visible; only the second OK, after
        // both dates are set, closes it and runs the filter.
        dialog.edtDate1->clear();
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        keptOpen = dialog.isVisible();
        dialog.edtDate1->setText("2025-06-30");
        dialog.edtDate2->setText("2025-06-30");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    Trigger(*window, "act_Find");
    EXPECT_TRUE(keptOpen) << "an empty date keeps the dialog open";
    EXPECT_EQ(window->Logic().kbmIAH1.RecordCount(), 1);
}

// Runs every CatalogueWindowTest case against both backends.
INSTANTIATE_TEST_SUITE_P(Backends, CatalogueWindowTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
