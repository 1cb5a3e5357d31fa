/*
 * Tests that the action guard turns anything a window's handler throws into at most one module
 * message box, and leaves the window open and usable. GuardedWindow routes one button and one
 * action through ConnectButton and ConnectAction. Each test creates a MsgBoxAnswerer, whose timer
 * records and dismisses every box, then runs the work and compares what was seen. Grid edits, the
 * first-show hook, close queries and RunGuarded without a window are checked the same way. SetUp
 * binds and connects before any window exists, and TearDown runs the deletions that closed windows
 * queued.
 */
#include "frame/ActionGuard.h"

#include "entry/ModuleEntry.h"
#include "errors/VxError.h"
#include "frame/forms/FormDisplay.h"
#include "frame/forms/TCForm.h"
#include "grid/GridControl.h"
#include "module/ModuleFixture.h"
#include "module/frame/ModalWindows.h"
#include "support/FakeHost.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>

namespace vx::test {
namespace {

/// A window with one button and one action, both wired through the guard.
class GuardedWindow : public TCForm {
public:
    // Both the button and the action run the same work, so every raise case is exercised once
    // through a click and once through a trigger.
    explicit GuardedWindow(std::function<void()> work) {
        button = new QPushButton("保存", Body());
        action = new QAction("保存", this);
        addAction(action);
        vx::ConnectButton(button, this, work);
        vx::ConnectAction(action, this, work);
    }
    QPushButton* button;
    QAction* action;
};

class GuardTest : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        EnsureQtApplication();
        BindAndConnect();
    }
    void TearDown() override {
        FreeDeletedWindows();
        ModuleFixture::TearDown();
    }
    // Counts the host library's log entries whose level is 7. Each failure that shows a box is
    // expected to add exactly one, so this count must equal the number of boxes seen.
    int BoxLogCount() const {
        return static_cast<int>(std::count_if(host->Library().log.begin(),
                                              host->Library().log.end(),
                                              [](const auto& e) { return e.level == 7; }));
    }
};

// One row of the raise table: why labels failures, work is what the handler does, boxes is how
// many message boxes it must cause (0 or 1), and text is what that box must say.
struct RaiseCase {
    const char* why;
    std::function<void()> work;
    int boxes;
    const char* text;
};

TEST_F(GuardTest, ARaisedErrorIsShownOnceAndTheWindowStaysUsable) {
    // A module error and a standard exception show their own text. A thrown int shows a fixed
    // fallback text. VxAbort shows nothing, and work that succeeds shows nothing.
    const RaiseCase cases[] = {
        {"module error", [] { throw VxError("请先选择保险机构！"); }, 1, "请先选择保险机构！"},
        {"any standard exception", [] { throw std::out_of_range("下标越界"); }, 1, "下标越界"},
        {"something that is no exception class", [] { throw 42; }, 1, "操作失败：发生未知错误。"},
        {"silent abort", [] { throw VxAbort(); }, 0, ""},
        {"no failure", [] {}, 0, ""},
    };
    for (const RaiseCase& c : cases) {
        for (bool viaAction : {false, true}) {
            // Cleared on every pass, so BoxLogCount counts only what this one click or trigger
            // logged.
            host->Library().log.clear();
            // Created before the window, so its timer is already polling when a box opens from
            // inside the click.
            MsgBoxAnswerer answerer;
            auto* window = new GuardedWindow(c.work);
            // QPointer becomes null if the window is deleted, which is how the test proves the
            // guard did not destroy it.
            QPointer<GuardedWindow> alive(window);
            ShowFormOrdinary(*window);
            if (viaAction)
                window->action->trigger();
            else
                QTest::mouseClick(window->button, Qt::LeftButton);

            // Asserted so that a wrong box count stops the loop at once instead of piling up
            // misleading failures from later cases.
            ASSERT_EQ(static_cast<int>(answerer.seen.size()), c.boxes) << c.why;
            EXPECT_EQ(BoxLogCount(), c.boxes) << c.why;
            if (c.boxes) {
                EXPECT_EQ(answerer.seen[0].text, c.text) << c.why;
                // Style and icon group are both compared with 16 for every box the guard shows,
                // whatever was thrown.
                EXPECT_EQ(answerer.seen[0].style, 16) << c.why;
                EXPECT_EQ(answerer.seen[0].iconGroup, 16) << c.why;
            }
            ASSERT_FALSE(alive.isNull()) << c.why;
            EXPECT_TRUE(window->isVisible()) << c.why;
            EXPECT_TRUE(window->button->isEnabled()) << c.why;
            // Closing only ends this pass; TearDown's FreeDeletedWindows runs any deletions the
            // closes queued.
            window->close();
        }
    }
}

TEST_F(GuardTest, AGridEditTheTableRefusesIsShownOnceAndTheGridStays) {
    // Routes grid errors through the guard for this test only; SetErrorReporter({}) at the end
    // clears the reporter again.
    module::ShowGridErrorsThroughTheGuard();
    MemTable fees;
    fees.AddField("PRICE", FieldType::Integer);
    fees.Open();
    fees.Append();
    fees.FieldByName("PRICE").SetAsInteger(5);
    fees.Post();
    // Installed after the first row is posted, so the seed value 5 is stored unchecked and only
    // later edits pass through beforePost.
    fees.Handlers().beforePost = [](MemTable& table) {
        if (table.FieldByName("PRICE").AsInteger() < 0)
            throw VxError("单价不能为负数");
    };
    auto* window = new GuardedWindow([] {});
    auto* grid = new widgets::GridControl(window->Body());
    grid->SetDataSet(&fees);
    grid->View().CreateAllColumns();
    ShowFormOrdinary(*window);
    MsgBoxAnswerer answerer;
    QAbstractItemModel* model = grid->TableView()->model();
    // Setting -3 makes beforePost throw. setData must report false, the guard must show one box,
    // and the field must still hold 5, so the refused edit was not kept.
    EXPECT_FALSE(model->setData(model->index(0, 0), -3));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, "单价不能为负数");
    EXPECT_EQ(fees.FieldByName("PRICE").AsInteger(), 5);
    // A valid edit afterwards still goes through and adds no box, which shows the grid stays
    // usable after a refusal.
    EXPECT_TRUE(model->setData(model->index(0, 0), 7));
    EXPECT_EQ(fees.FieldByName("PRICE").AsInteger(), 7);
    EXPECT_EQ(answerer.seen.size(), 1u);
    window->close();
    widgets::GridControl::SetErrorReporter({});
}

TEST_F(GuardTest, RunGuardedNeverThrows) {
    MsgBoxAnswerer answerer;
    // Even with a null window the guard must show the error as a box and swallow it.
    EXPECT_NO_THROW(RunGuarded(nullptr, [] { throw VxError("无窗口"); }));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, "无窗口");
}

/// A window whose own start-up hook fails.
class FailingFirstShow : public TCForm {
protected:
    // Throws from the hook run on the window's first show; the guard must report it and the window
    // must still become visible.
    void FirstShow() override { throw VxError("初始化失败"); }
};

TEST_F(GuardTest, AFailingEventHookIsShownAndTheWindowStillShows) {
    MsgBoxAnswerer answerer;
    auto* window = new FailingFirstShow();
    ShowFormOrdinary(*window);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, "初始化失败");
    EXPECT_TRUE(window->isVisible());
    window->close();
}

/// A window that refuses to close.
class StubbornWindow : public TCForm {
protected:
    // Throws from the close query; this must be reported and treated as a refusal, so close()
    // leaves the window visible and Closing() false.
    bool CanCloseWith(int) override { throw VxError("数据未保存"); }
};

TEST_F(GuardTest, AFailingCloseQueryKeepsTheWindowOpen) {
    MsgBoxAnswerer answerer;
    StubbornWindow window;
    window.show();
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.Closing());
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, "数据未保存");
    window.hide();
}

} // namespace
} // namespace vx::test
