/*
 * Tests of the date dialog, through its static Ask and also as a plain dialog in one-date mode.
 * WhenShown schedules the clerk's actions to run once the modal dialog appears, so AskPeriod
 * returns only after those actions close it. OK returns both dates cut to midnight; cancel leaves
 * the caller's values untouched. An empty or invalid box gives one message that names its label,
 * keeps the dialog open and puts focus back on that box. Messages are collected in host->messages.
 */
#include "windows/inptmanage/TfrmInputDate.h"

#include "module/ModuleFixture.h"
#include "module/frame/ModalWindows.h"
#include "values/DateTime.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace vx::test {
namespace {

// The hour and minute default to 0, so At(y, m, d) is midnight.
DateTime At(int y, int m, int d, int h = 0, int n = 0) {
    return DateTime::FromParts(y, m, d, h, n);
}

class InputDateTest : public ModuleFixture {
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

    /// Runs the period dialog with the clerk's `act`; answers whether it ended with OK.
    bool AskPeriod(const std::function<void(TfrmInputDate&)>& act) {
        // Registered before Ask, which blocks in the dialog's modal loop until `act` closes it.
        WhenShown<TfrmInputDate>(act);
        return TfrmInputDate::Ask(nullptr, "请输入出院日期", "开始日期", "结束日期", start, end);
    }

    // Both dates carry a time of day, so cutting them to midnight can be seen after OK.
    DateTime start = At(2026, 3, 1, 10, 30);
    DateTime end = At(2026, 3, 31, 23, 59);
};

TEST_F(InputDateTest, OkGivesBothDatesAtMidnight) {
    bool shown = false;
    EXPECT_TRUE(AskPeriod([&](TfrmInputDate& d) {
        EXPECT_EQ(d.windowTitle(), "请输入出院日期");
        // Dates are shown as yyyy-MM-dd; the time is not shown.
        EXPECT_EQ(d.StartEdit()->text(), "2026-03-01");
        EXPECT_EQ(d.EndEdit()->text(), "2026-03-31");
        EXPECT_TRUE(d.EndEdit()->isVisible());
        shown = true;
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    }));
    EXPECT_TRUE(shown);
    EXPECT_EQ(start, At(2026, 3, 1));
    EXPECT_EQ(end, At(2026, 3, 31));
    EXPECT_TRUE(host->messages.empty());
}

TEST_F(InputDateTest, CancelChangesNothing) {
    EXPECT_FALSE(AskPeriod([](TfrmInputDate& d) {
        d.StartEdit()->clear();
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    }));
    EXPECT_EQ(start, At(2026, 3, 1, 10, 30));
    EXPECT_EQ(end, At(2026, 3, 31, 23, 59));
    EXPECT_TRUE(host->messages.empty());
}

TEST_F(InputDateTest, OkRefusesAnEmptyBoxNamingItsLabel) {
    const struct {
        const char* name;
        bool first;        ///< the box changed
        const char* typed; ///< what it holds; typed digits fill the mask's places
        const char* message;
    } cases[] = {
        {"start cleared", true, "", "开始日期不能为空！"},
        {"end cleared", false, "", "结束日期不能为空！"},
        {"start half typed", true, "2026", "开始日期不能为空！"},
        {"end impossible", false, "20260230", "结束日期不能为空！"},
    };
    for (const auto& c : cases) {
        host->messages.clear();
        bool stayedOpen = false;
        bool focused = false;
        EXPECT_FALSE(AskPeriod([&](TfrmInputDate& d) {
            QLineEdit* box = c.first ? d.StartEdit() : d.EndEdit();
            box->clear();
            box->setCursorPosition(0);
            QTest::keyClicks(box, c.typed);
            // Focus is moved away first, so finding it back on the box shows the dialog moved it
            // there.
            d.OkButton()->setFocus();
            QTest::mouseClick(d.OkButton(), Qt::LeftButton);
            stayedOpen = d.isVisible();
            focused = d.focusWidget() == box;
            // Cancel ends the modal loop so Ask can return false.
            QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
        })) << c.name;
        EXPECT_TRUE(stayedOpen) << c.name;
        EXPECT_TRUE(focused) << c.name;
        ASSERT_EQ(host->messages.size(), 1u) << c.name;
        EXPECT_EQ(host->messages[0].Text, c.message) << c.name;
        // A refused OK changes neither date.
        EXPECT_EQ(start, At(2026, 3, 1, 10, 30)) << c.name;
    }
}

TEST_F(InputDateTest, TypedAndPickedDatesAreTaken) {
    EXPECT_TRUE(AskPeriod([](TfrmInputDate& d) {
        d.StartEdit()->clear();
        d.StartEdit()->setCursorPosition(0);
        QTest::keyClicks(d.StartEdit(), "20251231");
        // The calendar is found under the end box's parent, and its clicked signal is emitted
        // directly.
        auto* calendar = d.EndEdit()->parentWidget()->findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr);
        emit calendar->clicked(QDate(2026, 1, 5));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    }));
    EXPECT_EQ(start, At(2025, 12, 31));
    EXPECT_EQ(end, At(2026, 1, 5));
}

TEST_F(InputDateTest, OneDateModeAsksForTheFirstOnly) {
    TfrmInputDate dialog;
    dialog.Setup("请输入日期", "日期", "");
    // One-date mode: an empty end label hides the end box, and the end date stays unset.
    dialog.SetDates(At(2026, 5, 6, 7, 8), std::nullopt);
    dialog.show();
    EXPECT_FALSE(dialog.TwoDates());
    EXPECT_FALSE(dialog.EndEdit()->isVisible());
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Result 1 means the dialog was accepted.
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.StartDate(), At(2026, 5, 6));
    EXPECT_EQ(dialog.EndDate(), std::nullopt);
    EXPECT_TRUE(host->messages.empty());

    // With no start date, the box is empty and OK is refused with a message built from the label
    // 日期.
    dialog.SetDates(std::nullopt, std::nullopt);
    dialog.show();
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].Text, "日期不能为空！");
    // Rejected by hand, since the refused OK left the dialog open.
    dialog.reject();
}

} // namespace
} // namespace vx::test
