// The disease catalogue window as a clerk drives it, offscreen: the commands, the searches, the
// institution box and the edit dialog with its boxes for type and sex.
#include "module/windows/diseases/DiseaseFixture.h"

#include "data/RowValues.h"
#include "grid/GridControl.h"
#include "module/frame/ModalWindows.h"
#include "windows/diseases/TfrmVXInsurance_IAD1.h"
#include "windows/diseases/TfrmVXInsurance_IAD1_Edit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace vx::test {
namespace {

class DiseaseWindowTest : public DiseaseFixture {
protected:
    // The host's opening text is applied before construction; the raw centre pointer is valid only
    // while the returned window lives.
    std::unique_ptr<TfrmVXInsurance_IAD1> OpenWindow(const std::string& openText = {}) {
        EnsureQtApplication();
        auto scripted = std::make_unique<ScriptedCentre>();
        centre = scripted.get();
        auto window =
            std::make_unique<TfrmVXInsurance_IAD1>(nullptr, std::move(scripted), TestData());
        window->ApplyCommandText(openText);
        window->EnsureConstructed();
        window->show();
        return window;
    }
    // The failed lookup is reported with the action's name.
    static void Trigger(QWidget& window, const char* name) {
        auto* action = window.findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
};

TEST_P(DiseaseWindowTest, OpensEmptyAndShowsWhatTheClerkAsksFor) {
    auto window = OpenWindow();
    EXPECT_EQ(window->windowTitle(), "保险疾病目录");
    // Each action's object name paired with its caption; & marks the mnemonic letter.
    const std::pair<const char*, const char*> actions[] = {
        {"act_Refresh", "刷新(&R)"},       {"act_Add", "新增(&N)"},
        {"act_Edit", "编辑(&E)"},          {"act_Delete", "删除(&D)"},
        {"act_AddByCopy", "复制新增(&T)"}, {"act_DownLoad", "下载(&L)"},
        {"btn_Close", "关闭(&C)"}};
    for (const auto& [name, caption] : actions) {
        auto* action = window->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->text(), caption);
    }
    EXPECT_EQ(window->InstitutionBox().currentData().toInt(), 1);
    // The date range starts 30 days before its end.
    EXPECT_EQ(window->FromDate().date().daysTo(window->ToDate().date()), 30);
    // The grid stays empty until the clerk asks for a list.
    EXPECT_EQ(window->Grid().TableView()->model()->rowCount(), 0);

    Trigger(*window, "act_Refresh");
    EXPECT_EQ(window->Grid().TableView()->model()->rowCount(), Diseases(1));
    EXPECT_EQ(window->Grid().View().Column(0).caption, "编码");

    // The code of the lowest-id disease of institution 1.
    const std::string code = Text("select IAD03 from IAD1 where IAA01 = 1 order by IAD01");
    window->FindKey().setText(QString::fromStdString(code));
    // Return in the find box runs the quick search.
    QTest::keyClick(&window->FindKey(), Qt::Key_Return);
    EXPECT_EQ(window->Logic().kbmIAD1.RecordCount(), Diseases(1, code));

    // Picking institution 2 in the box switches the logic's institution and clears the grid.
    window->InstitutionBox().setCurrentIndex(window->InstitutionBox().findData(2));
    EXPECT_EQ(window->Logic().Institution(), 2);
    EXPECT_EQ(window->Grid().TableView()->model()->rowCount(), 0)
        << "another institution's list starts empty";
    // Presses Escape on each message box shown and records its text.
    MsgBoxAnswerer answerer(MsgBoxAnswerer::PressEscape);
    Trigger(*window, "act_Edit");
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, "当前没有数据可以操作！");
}

TEST_P(DiseaseWindowTest, TheHostsOpeningTextSearchesTheFirstInstitution) {
    struct Case {
        std::string text;
        int rows;
    };
    const std::string code = Text("select IAD03 from IAD1 where IAA01 = 1 order by IAD01");
    // An empty FindKey lists every disease of institution 1; other lines are ignored and the
    // FindKey line alone is searched; text without FindKey leaves the list empty.
    const Case cases[] = {{"FindKey=", Diseases(1)},
                          {"Other=1\nFindKey=" + code + "\n", Diseases(1, code)},
                          {"Other=1", 0}};
    for (const Case& c : cases) {
        auto window = OpenWindow(c.text);
        EXPECT_EQ(window->Grid().TableView()->model()->rowCount(), c.rows) << c.text;
    }
}

TEST_P(DiseaseWindowTest, TheEditDialogSavesTypeAndSexAndTheListShowsTheirNames) {
    auto window = OpenWindow();
    Trigger(*window, "act_Refresh");
    MemTable& list = window->Logic().kbmIAD1;
    list.First();
    const int id = data::CurrentInt(list, "IAD01");
    std::string title;
    bool continueShown = true;
    // The callback runs while the dialog is shown, so when Trigger returns the dialog has closed
    // and its save is in the database.
    WhenShown<TfrmVXInsurance_IAD1_Edit>([&](TfrmVXInsurance_IAD1_Edit& dialog) {
        title = dialog.windowTitle().toStdString();
        continueShown = !dialog.ckbContinue->isHidden();
        // The type and sex boxes are picked by visible name; the stored codes checked afterwards
        // are "5" and "2".
        auto* type = static_cast<QComboBox*>(dialog.FieldWidget("IAD09"));
        type->setCurrentIndex(type->findText("生育"));
        auto* sex = static_cast<QComboBox*>(dialog.FieldWidget("ABW01"));
        sex->setCurrentIndex(sex->findText("女"));
        static_cast<QLineEdit*>(dialog.FieldWidget("BAK02"))->setText("O80.0");
        // Escape answers the message box that comes after OK, which lets the dialog finish
        // closing.
        WhenShown<TMsgBoxEx>([](TMsgBoxEx& box) { MsgBoxAnswerer::PressEscape(box); });
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    Trigger(*window, "act_Edit");
    EXPECT_EQ(title, "保险疾病目录-编辑");
    // The continue box is hidden when editing.
    EXPECT_FALSE(continueShown);
    EXPECT_EQ(Text("select IAD09 from IAD1 where IAD01 = " + std::to_string(id)), "5");
    EXPECT_EQ(Text("select ABW01 from IAD1 where IAD01 = " + std::to_string(id)), "2");
    EXPECT_EQ(Text("select BAK02 from IAD1 where IAD01 = " + std::to_string(id)), "O80.0");
    EXPECT_EQ(data::CurrentText(list, "DISTYPE"), "生育");
    EXPECT_EQ(data::CurrentText(list, "ABW02"), "女");
}

TEST_P(DiseaseWindowTest, AnEmptyCodeKeepsTheDialogOpen) {
    auto window = OpenWindow();
    bool keptOpen = false;
    MsgBoxAnswerer answerer(MsgBoxAnswerer::PressEscape);
    WhenShown<TfrmVXInsurance_IAD1_Edit>([&](TfrmVXInsurance_IAD1_Edit& dialog) {
        // The add dialog shows the continue box with its caption; OK with an empty code brings a
        // message box, which the answerer escapes, and the dialog stays visible.
        EXPECT_EQ(dialog.ckbContinue->text(), "继续新增");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        keptOpen = dialog.isVisible();
        // Rejecting closes the dialog so that Trigger can return.
        dialog.reject();
    });
    Trigger(*window, "act_Add");
    EXPECT_TRUE(keptOpen);
}

INSTANTIATE_TEST_SUITE_P(Backends, DiseaseWindowTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
