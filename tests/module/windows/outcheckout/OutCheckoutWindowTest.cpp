// The outpatient settlement window as a clerk drives it, offscreen: search by typing and Enter,
// the tool-bar commands, what the panels and grids show afterwards.
#include "module/windows/outcheckout/OutCheckoutFixture.h"

#include "grid/GridControl.h"
#include "grid/MoneyColumnDelegate.h"
#include "module/frame/ModalWindows.h"
#include "windows/outcheckout/TfrmOutCheckoutMgr_Alone.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace vx::test {
namespace {

class OutCheckoutWindowTest : public OutCheckoutFixture {
protected:
    // The scripted centre is owned by the window, while `centre` keeps a raw pointer to it for the
    // calls and answers the tests inspect. That pointer is valid only while the returned window
    // lives. The Qt application must exist before any widget is built.
    std::unique_ptr<TfrmOutCheckoutMgr_Alone> OpenWindow() {
        EnsureQtApplication();
        auto scripted = std::make_unique<ScriptedCentre>();
        centre = scripted.get();
        auto window =
            std::make_unique<TfrmOutCheckoutMgr_Alone>(nullptr, std::move(scripted), TestData());
        window->SetUi(TestUi());
        window->EnsureConstructed();
        window->show();
        return window;
    }
    // Returns null after a failed expectation, so callers that use the result still check it
    // themselves.
    static QAction* Action(QWidget& window, const char* name) {
        QAction* action = window.findChild<QAction*>(name);
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    /// Types `text` into the search box `box` and presses Enter.
    static void Search(QWidget& window, const char* box, const char* text) {
        auto* edit = window.findChild<QLineEdit*>(box);
        ASSERT_NE(edit, nullptr) << box;
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Finds the editor named `field` inside the widget named `panel`, as a line edit or else a
    // combo box. The marker strings show in a failed comparison which lookup missed.
    static QString EditorText(QWidget& window, const char* panel, const char* field) {
        QWidget* box = window.findChild<QWidget*>(panel);
        if (!box)
            return "(no panel)";
        if (auto* edit = box->findChild<QLineEdit*>(field))
            return edit->text();
        if (auto* combo = box->findChild<QComboBox*>(field))
            return combo->currentText();
        return "(no editor)";
    }
};

TEST_P(OutCheckoutWindowTest, ShowsThreePagesWithTheirCommandsAndTheInstitution) {
    auto window = OpenWindow();
    EXPECT_EQ(window->windowTitle(), "医保门诊独立结算窗口");
    // Each tab text is compared by position: registration, settlement, refund.
    auto* pages = window->findChild<QTabWidget*>("pcMain");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "门诊挂号管理");
    EXPECT_EQ(pages->tabText(1), "门诊结算");
    EXPECT_EQ(pages->tabText(2), "门诊退费");
    const std::pair<const char*, const char*> actions[] = {
        {"act_ReadCard_GH", "医保刷卡"},     {"act_Register_GH", "医保门诊挂号"},
        {"act_Cancel_GH", "医保门诊退号"},   {"act_ReadCard_MZJS", "医保刷卡"},
        {"act_Settle_MZJS", "医保门诊结算"}, {"act_DeleteCheckout_MZJS", "删除门诊结算单"},
        {"act_SelectAll_MZJS", "全部选择"},  {"act_ClearSelection_MZJS", "清除选择"},
        {"act_Refund", "医保门诊退费"}};
    // Every tool-bar command is looked up by object name and compared by caption.
    for (const auto& [name, caption] : actions) {
        QAction* action = Action(*window, name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->text(), caption);
    }
    // The insurance panel twice, both on the first institution.
    EXPECT_EQ(EditorText(*window, "cvg_Insure", "IAA01"), "城镇职工医保");
    EXPECT_EQ(EditorText(*window, "cvg_Insure_MZJS", "IAA01"), "城镇职工医保");
    // The institution's sub-centres to choose from; none chosen yet.
    auto* subCentres = window->findChild<QWidget*>("cvg_Insure")->findChild<QComboBox*>("IAB02");
    ASSERT_NE(subCentres, nullptr);
    ASSERT_EQ(subCentres->count(), 2);
    EXPECT_EQ(subCentres->itemText(0), "市本级");
    EXPECT_EQ(subCentres->currentIndex(), -1);
    auto* institutions = window->findChild<QComboBox*>("cmbIAA01");
    ASSERT_NE(institutions, nullptr);
    EXPECT_EQ(institutions->count(), 2);
    EXPECT_EQ(institutions->currentText(), "城镇职工医保");
    auto* grid = window->findChild<vx::widgets::GridControl*>("grdVAK1");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->View().Column(0).caption, "医保结算");
    EXPECT_EQ(window->findChild<QLineEdit*>("edtKeyWord")->placeholderText(),
              "请输入门诊号或姓名拼音码检索病人起止时间段内结账记录");
}

TEST_P(OutCheckoutWindowTest, AClerkRegistersARegistrationWithTheInsurance) {
    auto window = OpenWindow();
    AnswerLikeACentre();
    auto* search = window->findChild<QLineEdit*>("btnRegNoSearch_GH");
    ASSERT_NE(search, nullptr);
    // A command before the search is refused in the module's box; the window stays usable.
    {
        MsgBoxAnswerer answerer(MsgBoxAnswerer::PressEscape);
        Action(*window, "act_Register_GH")->trigger();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].text, "请检索需要的挂号记录");
    }
    // Typing the number and pressing Enter runs the search. The grid then shows the single
    // registration row held by the logic.
    search->setText("MZ0001");
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(window->Logic().RegistrationPage().kbmMZGH.RecordCount(), 1);
    auto* grid = window->findChild<vx::widgets::GridControl*>("grdMZGH");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->TableView()->model()->rowCount(), 1);

    // After the card is read, the panel shows the card's number and staff type, and the command
    // stays enabled.
    Action(*window, "act_ReadCard_GH")->trigger();
    EXPECT_EQ(EditorText(*window, "cvg_Insure", "IAK05"), "YB0001");
    EXPECT_EQ(EditorText(*window, "cvg_Insure", "IAR43"), "在职");
    EXPECT_TRUE(Action(*window, "act_ReadCard_GH")->isEnabled());

    // The clerk corrects the card number in the panel before registering.
    auto* cardNo = window->findChild<QWidget*>("cvg_Insure")->findChild<QLineEdit*>("IAK04");
    ASSERT_NE(cardNo, nullptr);
    cardNo->clear();
    QTest::keyClicks(cardNo, "KA-EDIT");
    Action(*window, "act_Register_GH")->trigger();
    ASSERT_FALSE(informed.empty());
    EXPECT_EQ(informed.back(), "医保挂号成功！");
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where VAA07 = 201"), 1);
    EXPECT_EQ(Text("select IAK04 from IAR1 where VAA07 = 201"), "KA-EDIT");
    // After a successful registration, the panel and the registration grid are both emptied.
    EXPECT_EQ(EditorText(*window, "cvg_Insure", "IAK05"), "");
    EXPECT_EQ(grid->TableView()->model()->rowCount(), 0);
}

TEST_P(OutCheckoutWindowTest, AClerkSettlesTickedCheckouts) {
    auto window = OpenWindow();
    AnswerLikeACentre();
    // Switches to the settlement tab before using its search box.
    window->findChild<QTabWidget*>("pcMain")->setCurrentIndex(1);
    auto* search = window->findChild<QLineEdit*>("btnRegNoSearch_MZJS");
    search->setText("MZ0001");
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(window->Logic().SettlementPage().kbmVAK1.RecordCount(), 3);
    // Select all, read the card, then settle, in that order. Success leaves the visit row in state
    // 4 and an empty list.
    Action(*window, "act_SelectAll_MZJS")->trigger();
    Action(*window, "act_ReadCard_MZJS")->trigger();
    Action(*window, "act_Settle_MZJS")->trigger();
    ASSERT_FALSE(informed.empty());
    EXPECT_EQ(informed.back(), "医保结算成功！报销总额=37.50, 账户支付=10.00, 现金支付=15.00");
    EXPECT_EQ(Scalar("select IAR32 from IAR1 where VAA07 = 201"), 4);
    EXPECT_EQ(window->Logic().SettlementPage().kbmVAK1.RecordCount(), 0);
}

TEST_P(OutCheckoutWindowTest, BadTypingAndButtonsAtTheWrongTimeShowAMessageAndTheWindowLives) {
    auto window = OpenWindow();
    // pickRow 0 makes the pickers return no choice, so the buttons that open one end without a
    // message.
    pickRow = 0; // the picker finds nothing to choose
    MsgBoxAnswerer answerer(MsgBoxAnswerer::PressEscape);
    // Collects the message-box texts shown during `step` and nothing earlier.
    auto messagesAfter = [&](const std::function<void()>& step) {
        const std::size_t before = answerer.seen.size();
        step();
        std::vector<std::string> texts;
        for (std::size_t i = before; i < answerer.seen.size(); ++i)
            texts.push_back(answerer.seen[i].text);
        return texts;
    };

    // Every editable line edit in both insurance panels. Only IAR33 and IAK22 are numeric.
    for (const char* panelName : {"cvg_Insure", "cvg_Insure_MZJS"}) {
        SCOPED_TRACE(panelName);
        QWidget* panel = window->findChild<QWidget*>(panelName);
        ASSERT_NE(panel, nullptr);
        for (QLineEdit* edit : panel->findChildren<QLineEdit*>()) {
            if (edit->isReadOnly())
                continue;
            SCOPED_TRACE(edit->objectName().toStdString());
            const std::string field = edit->objectName().toStdString();
            const bool number = field == "IAR33" || field == "IAK22";
            edit->setFocus();
            edit->clear();
            // A letter is refused at once; a lone sign when the clerk leaves the row.
            const auto letter = messagesAfter([&] { QTest::keyClicks(edit, "x"); });
            // A lone minus sign is refused only when Enter leaves the numeric row. Text fields
            // accept both inputs without any message.
            const auto sign = messagesAfter([&] {
                edit->clear();
                QTest::keyClicks(edit, "-");
                if (number)
                    QTest::keyClick(edit, Qt::Key_Return);
            });
            if (number) {
                ASSERT_EQ(letter.size(), 1u);
                EXPECT_NE(letter[0].find("“x”无效"), std::string::npos) << letter[0];
                ASSERT_EQ(sign.size(), 1u);
                EXPECT_NE(sign[0].find("“-”无效"), std::string::npos) << sign[0];
                // The row shows again what the panel holds.
                EXPECT_EQ(edit->text(), field == "IAR33" ? "0.00" : "0");
            } else {
                EXPECT_TRUE(letter.empty());
                EXPECT_TRUE(sign.empty());
            }
        }
    }

    // "…" of 医保疾病名称 without an institution.
    for (auto page : {OutCheckoutLogic::Page::Registration, OutCheckoutLogic::Page::Settlement})
        window->Logic().ChangeInstitution(page, 0);
    // Institution 0 is set on both pages, then the view is redrawn so the panels show it before
    // the disease-name button is clicked.
    window->RefreshView();
    for (const char* panelName : {"cvg_Insure", "cvg_Insure_MZJS"}) {
        auto* button = window->findChild<QWidget*>(panelName)->findChild<QToolButton*>("btnIAD04");
        ASSERT_NE(button, nullptr);
        const auto texts = messagesAfter([&] { QTest::mouseClick(button, Qt::LeftButton); });
        EXPECT_EQ(texts, std::vector<std::string>{"请选择保险机构！"}) << panelName;
    }

    // Every command with nothing chosen.
    const std::pair<const char*, const char*> actions[] = {
        {"act_ReadCard_GH", "请检索需要的挂号记录"},
        {"act_Register_GH", "请检索需要的挂号记录"},
        {"act_Cancel_GH", "请检索需要的退号记录"},
        {"act_ReadCard_MZJS", "请先检索门诊结算记录"},
        {"act_Settle_MZJS", "请检索需要结算的记录"},
        {"act_DeleteCheckout_MZJS", nullptr},
        {"act_SelectAll_MZJS", nullptr},
        {"act_ClearSelection_MZJS", nullptr},
        {"act_Refund", "请检索需要退费的医保结算记录"}};
    for (const auto& [name, message] : actions) {
        const auto texts = messagesAfter([&] { Action(*window, name)->trigger(); });
        EXPECT_EQ(texts, message ? std::vector<std::string>{message} : std::vector<std::string>{})
            << name;
    }
    // The search buttons: typed text, nothing picked; 追加 before any 主单.
    for (const char* box : {"btnRegNoSearch_GH", "btnRegNoSearch_MZJS", "edtKeyWord"})
        window->findChild<QLineEdit*>(box)->setText("NOBODY");
    const std::pair<const char*, const char*> buttons[] = {
        {"btnRegNoSearch_GH_Find", nullptr},
        {"btnMain_MZJS", nullptr},
        {"btnAppend_MZJS", "请先检索主单结算信息！"},
        {"btnKeyWord", nullptr}};
    for (const auto& [name, message] : buttons) {
        auto* button = window->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        const auto texts = messagesAfter([&] { QTest::mouseClick(button, Qt::LeftButton); });
        EXPECT_EQ(texts, message ? std::vector<std::string>{message} : std::vector<std::string>{})
            << name;
    }
    // Pages and the list's menu.
    auto* pages = window->findChild<QTabWidget*>("pcMain");
    // Walks through every tab and ends back on the first.
    for (int i : {1, 2, 0})
        pages->setCurrentIndex(i);

    // Still alive and working.
    EXPECT_TRUE(window->isVisible());
    // With the picker choosing again, a normal search still loads the registration.
    pickRow = 1;
    Search(*window, "btnRegNoSearch_GH", "MZ0001");
    EXPECT_EQ(window->Logic().RegistrationPage().kbmMZGH.RecordCount(), 1);
}

TEST_P(OutCheckoutWindowTest, GridsShowMoneyWithTwoDecimalsAndTheRegistrationColumns) {
    auto window = OpenWindow();
    AnswerLikeACentre();
    Search(*window, "btnRegNoSearch_GH", "MZ0001");
    auto* registrations = window->findChild<vx::widgets::GridControl*>("grdMZGH");
    ASSERT_NE(registrations, nullptr);
    // Finds the first column bound to `field` that has a source column. If that cell uses the
    // money delegate, it returns the delegate's text; otherwise it returns the model's display
    // text.
    auto cell = [](vx::widgets::GridControl& grid, int row, const char* field) {
        vx::widgets::GridView& view = grid.View();
        for (int c = 0; c < view.ColumnCount(); ++c) {
            const vx::widgets::GridColumn& column = view.Column(c);
            if (column.fieldName != field || column.sourceColumn < 0)
                continue;
            const QModelIndex index = grid.TableView()->model()->index(row, column.sourceColumn);
            if (auto* money = dynamic_cast<vx::widgets::MoneyColumnDelegate*>(
                    grid.TableView()->itemDelegateForIndex(index)))
                return money->Text(index);
            return index.data(Qt::DisplayRole).toString();
        }
        return QString("(no column)");
    };
    EXPECT_EQ(cell(*registrations, 0, "BAO02"), "门诊");
    EXPECT_EQ(cell(*registrations, 0, "BCB03"), "普通");
    EXPECT_EQ(cell(*registrations, 0, "BBY05"), "普通门诊挂号费");
    Action(*window, "act_ReadCard_GH")->trigger();
    // The registration fee read into the panel shows with two decimals.
    EXPECT_EQ(EditorText(*window, "cvg_Insure", "IAR33"), "88.50");

    Search(*window, "btnRegNoSearch_MZJS", "MZ0001");
    auto* list = window->findChild<vx::widgets::GridControl*>("grdVAK1");
    ASSERT_EQ(window->Logic().SettlementPage().kbmVAK1.RecordCount(), 3);
    // The first and third checkouts, and the first detail row's amounts and discount, are all
    // shown with two decimals.
    EXPECT_EQ(cell(*list, 0, "VAK08"), "30.00");
    EXPECT_EQ(cell(*list, 2, "VAK08"), "12.50");
    auto* details = window->findChild<vx::widgets::GridControl*>("grdVAJ1");
    ASSERT_GT(window->Logic().SettlementPage().kbmVAJ1.RecordCount(), 0);
    EXPECT_EQ(cell(*details, 0, "VAJ38"), "18.00");
    EXPECT_EQ(cell(*details, 0, "VAJ33"), "18.00");
    EXPECT_EQ(cell(*details, 0, "yhje"), "0.00");

    // After settling all three checkouts, the refund page lists that one settlement, with its
    // total and account amounts shown with two decimals.
    Action(*window, "act_SelectAll_MZJS")->trigger();
    Action(*window, "act_ReadCard_MZJS")->trigger();
    Action(*window, "act_Settle_MZJS")->trigger();
    Search(*window, "edtKeyWord", "MZ0001");
    auto* settlements = window->findChild<vx::widgets::GridControl*>("grdIAS1");
    ASSERT_EQ(window->Logic().RefundPage().kbmIAS1.RecordCount(), 1);
    EXPECT_EQ(cell(*settlements, 0, "IAS37"), "62.50");
    EXPECT_EQ(cell(*settlements, 0, "IAS46"), "10.00");
}

INSTANTIATE_TEST_SUITE_P(Backends, OutCheckoutWindowTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
