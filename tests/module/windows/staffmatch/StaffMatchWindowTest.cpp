// The staff and department matching windows as a clerk drives them, offscreen: the banded
// list, the match dialog with its picker and 取消对码.
#include "module/windows/WindowFixture.h"

#include "data/RowValues.h"
#include "grid/GridControl.h"
#include "module/frame/ModalWindows.h"
#include "windows/staffmatch/TfrmVXInsurance_IAN1.h"
#include "windows/staffmatch/TfrmVXInsurance_IAN1_Edit.h"
#include "windows/staffmatch/TfrmVXInsurance_IAO1.h"
#include "windows/staffmatch/TfrmVXInsurance_IAO1_Edit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace vx::test {
namespace {

// Drives the real windows offscreen over the demo hospital, once for each backend.
class StaffMatchWindowTest : public WindowFixture {
protected:
    void SetUp() override { OpenDemoHospital(); }

    // Builds a window with no parent, a scripted centre and the test data. EnsureConstructed runs
    // before show, and actions and grid are then reached by object name.
    template <class Window> std::unique_ptr<Window> OpenWindow() {
        EnsureQtApplication();
        auto window =
            std::make_unique<Window>(nullptr, std::make_unique<ScriptedCentre>(), TestData());
        window->EnsureConstructed();
        window->show();
        return window;
    }
    static void Trigger(QWidget& window, const char* name) {
        auto* action = window.findChild<QAction*>(name);
        // In a void helper, ASSERT returns only from the helper: a missing action skips the
        // trigger but does not end the calling test.
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }

    /// Opens the window, matches the first unmatched row through the dialog's picker, then
    /// unmatches it; `shown` is what the dialog shows of the row.
    template <class Window, class Dialog>
    void MatchAndUnmatch(const char* title, const char* unmatched, const char* table,
                         const char* subject, const char* shownField) {
        auto window = OpenWindow<Window>();
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_EQ(window->template findChild<QAction*>("act_Unmatched")->text(), unmatched);
        EXPECT_EQ(window->Grid().View().BandCount(), 2);
        Trigger(*window, "act_Unmatched");
        MemTable& list = window->Logic().kbmList;
        ASSERT_FALSE(list.IsEmpty());
        // The subject id of the first unmatched row fixes which match rows the count query
        // watches.
        const int id = data::CurrentInt(list, subject);
        const std::string count = std::string("select count(*) from ") + table +
                                  " where IAA01 = 1 and " + subject + " = " + std::to_string(id);
        std::string shown, picked;
        pickRow = 1;
        // The handler is registered before act_Match opens the modal dialog. Inside it the picker
        // button is clicked with pickRow 1 so a code gets chosen, the code edit is read back, and
        // OK saves.
        WhenShown<Dialog>([&](Dialog& dialog) {
            shown = dialog.Shown(shownField).toStdString();
            QTest::mouseClick(dialog.PickButton(), Qt::LeftButton);
            picked = dialog.CodeEdit()->text().toStdString();
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        Trigger(*window, "act_Match");
        EXPECT_EQ(shown, data::CurrentText(list, shownField));
        EXPECT_FALSE(picked.empty());
        EXPECT_EQ(Scalar(count), 1);
        EXPECT_EQ(data::CurrentText(list, window->Logic().Kind().code), picked);

        Trigger(*window, "act_Unmatch");
        EXPECT_EQ(Scalar(count), 0);
        EXPECT_EQ(data::CurrentText(list, window->Logic().Kind().code), "");
        // The second unmatch finds no match. MsgBoxAnswerer closes the resulting message box with
        // Escape and records its text for the check below.
        MsgBoxAnswerer answerer(MsgBoxAnswerer::PressEscape);
        Trigger(*window, "act_Unmatch");
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].text, "取消对码失败：当前记录没有对码信息！");
    }
};

TEST_P(StaffMatchWindowTest, AStaffMemberIsMatchedAndUnmatched) {
    MatchAndUnmatch<TfrmVXInsurance_IAN1, TfrmVXInsurance_IAN1_Edit>("人员对照表", "未对码人员(&Q)",
                                                                     "IAN1", "BCE01", "BCE03");
}

TEST_P(StaffMatchWindowTest, ADepartmentIsMatchedAndUnmatched) {
    MatchAndUnmatch<TfrmVXInsurance_IAO1, TfrmVXInsurance_IAO1_Edit>("科室对照表", "未对码科室(&Q)",
                                                                     "IAO1", "BCK01", "BCK03");
}

INSTANTIATE_TEST_SUITE_P(Backends, StaffMatchWindowTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
