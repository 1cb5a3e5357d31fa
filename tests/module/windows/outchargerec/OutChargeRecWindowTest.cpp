// Window 12 offscreen over the demo hospital: its first view, the filter keys, the repair
// commands following the current row, and a refused repair shown without closing the window.
#include "module/windows/WindowFixture.h"

#include "grid/GridControl.h"
#include "module/frame/ModalWindows.h"
#include "windows/outchargerec/TfrmVxInsurance_OutChargeRec.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <set>

namespace vx::test {
namespace {

// Every test starts from the demo hospital opened in SetUp. OpenWindow builds window 12 over it,
// and Click and Action reach into the open window.
class OutChargeRecWindowTest : public WindowFixture {
protected:
    void SetUp() override { OpenDemoHospital(); }
    // EnsureQtApplication comes first because Qt needs an application object before any widget is
    // made. The raw centre pointer is taken before the unique_ptr moves into the window, so tests
    // can still script answers afterwards. That pointer is only valid while the returned window
    // lives.
    std::unique_ptr<TfrmVxInsurance_OutChargeRec> OpenWindow() {
        EnsureQtApplication();
        auto scripted = std::make_unique<ScriptedCentre>();
        centre = scripted.get();
        auto window = std::make_unique<TfrmVxInsurance_OutChargeRec>(nullptr, std::move(scripted),
                                                                     TestData());
        window->SetUi(TestClerkUi());
        window->EnsureConstructed();
        window->show();
        return window;
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void. A missing action is reported, and nullptr is returned.
    static QAction* Action(QWidget& window, const char* name) {
        QAction* action = window.findChild<QAction*>(name);
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    /// Makes the grid row of `name` and `state` current, as a click would.
    static bool Click(TfrmVxInsurance_OutChargeRec& window, const char* name, int state) {
        const MemTable& list = window.Logic().kbmOutChargeRec;
        QTableView* view = window.Grid().TableView();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const int source = window.Grid().DisplayModel().SourceRow(row);
            if (list.ValueAt(source, list.FieldIndex("VAA05")).AsText() == name &&
                list.ValueAt(source, list.FieldIndex("IAS31")).AsInt() == state) {
                // Changing the view's current index is what the repair actions react to, so column
                // 0 is enough.
                view->setCurrentIndex(view->model()->index(row, 0));
                return true;
            }
        }
        return false;
    }

    // Stays null until OpenWindow runs. The window owns the object it points to.
    ScriptedCentre* centre = nullptr;
};

using core::InsuranceCommand;

// The opening view uses institution 1 and rbFilter3 and holds eight rows. IAS31 is compared as
// shown text, so the grid must turn the state codes into these four labels. IAS37 is shown with
// four decimals.
TEST_P(OutChargeRecWindowTest, OpeningListsTodaysSettlementsWithTheirStatesAndAmounts) {
    auto window = OpenWindow();
    EXPECT_EQ(window->findChild<QComboBox*>("cbbIAA01")->currentData().toInt(), 1);
    EXPECT_TRUE(window->findChild<QRadioButton*>("rbFilter3")->isChecked());
    QAbstractItemModel* model = window->Grid().TableView()->model();
    ASSERT_EQ(model->rowCount(), 8);
    const MemTable& list = window->Logic().kbmOutChargeRec;
    // Reads the model column at the MemTable field index, which relies on the grid columns
    // following the table's field order.
    const auto shown = [&](int row, const char* field) {
        return model->index(row, list.FieldIndex(field)).data().toString().toStdString();
    };
    std::set<std::string> states;
    for (int row = 0; row < model->rowCount(); ++row)
        states.insert(shown(row, "IAS31"));
    EXPECT_EQ(states, (std::set<std::string>{"未提交", "结账", "红冲", "退费"}));
    EXPECT_EQ(shown(0, "ABW01"), "男");
    EXPECT_EQ(shown(0, "IAS37"), "86.5000");
    // informed collects the information messages the fixture intercepted, so opening must raise
    // none.
    EXPECT_TRUE(informed.empty()) << "opening says nothing";
}

TEST_P(OutChargeRecWindowTest, TheFilterKeysOnlySelectAndTheQueryLoads) {
    auto window = OpenWindow();
    // Shortcuts reach the active window only.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The count is taken before F4 so the test can show that the key changes only the radio
    // selection.
    const int all = window->Logic().kbmOutChargeRec.RecordCount();
    QTest::keyClick(window->Grid().TableView(), Qt::Key_F4);
    EXPECT_TRUE(window->findChild<QRadioButton*>("rbFilter2")->isChecked());
    EXPECT_EQ(window->Logic().kbmOutChargeRec.RecordCount(), all) << "F4 loads nothing";
    // The query reloads with the rbFilter2 selection, which leaves three demo rows.
    Action(*window, "act_Query")->trigger();
    EXPECT_EQ(informed.back(), "查询完毕！");
    EXPECT_EQ(window->Logic().kbmOutChargeRec.RecordCount(), 3);
    // F2 goes to the window itself rather than to the grid, and still selects rbFilter0.
    QTest::keyClick(window.get(), Qt::Key_F2);
    EXPECT_TRUE(window->findChild<QRadioButton*>("rbFilter0")->isChecked());
}

// The same patient appears in states 3, 2 and 0. Completing is enabled only for the state 0 rows,
// and voiding stays off in every case listed.
TEST_P(OutChargeRecWindowTest, TheRepairCommandsFollowTheCurrentRow) {
    auto window = OpenWindow();
    QAction* voiding = Action(*window, "act_VoidCentreCharge");
    QAction* completing = Action(*window, "act_DealNotSubmit");
    const struct {
        const char* name;
        int state;
        bool canVoid, canComplete;
    } cases[] = {
        {"李秀英", 3, false, false},
        {"李秀英", 2, false, false},
        {"李秀英", 0, false, true},
        {"陈志强", 0, false, true},
    };
    for (const auto& c : cases) {
        // ASSERT ends the test when a row is missing. Otherwise the checks below would judge
        // whichever row was current before.
        ASSERT_TRUE(Click(*window, c.name, c.state)) << c.name << c.state;
        EXPECT_EQ(voiding->isEnabled(), c.canVoid) << c.name << c.state;
        EXPECT_EQ(completing->isEnabled(), c.canComplete) << c.name << c.state;
    }
}

TEST_P(OutChargeRecWindowTest, ARefusedRepairIsShownAndTheWindowStays) {
    auto window = OpenWindow();
    // Every message box shown during the test is closed with Escape and recorded in seen.
    MsgBoxAnswerer boxes(MsgBoxAnswerer::PressEscape);
    // When a command answers Failed, the window shows this lastError text to the clerk.
    centre->lastError = "中心网络中断";
    centre->answers[core::InsuranceCommand::OutpatientUnsubmitted] = [](int, std::string&) {
        return core::CommandResult::Failed;
    };
    ASSERT_TRUE(Click(*window, "李秀英", 0));
    Action(*window, "act_DealNotSubmit")->trigger();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "中心网络中断");
    // A refused command shows one box and leaves the window open.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Action(*window, "act_DealNotSubmit")->isEnabled())
        << "the row is still not submitted, so the command is on again";
}

// Each test runs once per database backend named here.
INSTANTIATE_TEST_SUITE_P(Backends, OutChargeRecWindowTest,
                         ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
