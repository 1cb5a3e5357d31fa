#include "ui/HostMessageBox.h"
#include "UiTestSupport.h"
#include "ui/QtHostUi.h"
#include "ui/WidgetHandles.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace vx::host {
namespace {

/// Acts on the message box once it is up, as a clerk would.
void WhenBoxIsUp(std::function<void(HostMessageBox&)> act) {
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<HostMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no message box is up";
        act(*box);
    });
}

void Click(HostMessageBox& box, int index) {
    box.Buttons().at(index)->click();
}

class HostMessageBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureQtApplication(); }
    QtHostUi ui{"测试主程序"};
};

TEST_F(HostMessageBoxTest, SecondCustomButtonAnswers1001) {
    hostapi::VxMsgInfo info;
    info.Style = hostapi::MsgStyle::Question;
    info.Caption = "下载目录";
    info.Text = "请选择下载方式";
    info.Buttons = "下载选中项目|下载所有项目|取消";
    QStringList captions;
    QString title;
    WhenBoxIsUp([&](HostMessageBox& box) {
        for (QPushButton* b : box.Buttons())
            captions << b->text();
        title = box.windowTitle();
        Click(box, 1);
    });
    EXPECT_EQ(ui.MessageBox(info), 1001);
    EXPECT_EQ(captions, (QStringList{"下载选中项目", "下载所有项目", "取消"}));
    EXPECT_EQ(title, "下载目录");
}

struct ClickCase {
    int style;
    int button;
    int answer;
};

TEST_F(HostMessageBoxTest, StandardButtonsAnswerWindowsIds) {
    const ClickCase cases[] = {
        {32 + 4, 0, hostapi::MsgResult::Yes},    {32 + 4, 1, hostapi::MsgResult::No},
        {32 + 3, 2, hostapi::MsgResult::Cancel}, {16 + 2, 0, hostapi::MsgResult::Abort},
        {16 + 2, 2, hostapi::MsgResult::Ignore}, {48 + 5, 0, hostapi::MsgResult::Retry},
        {64, 0, hostapi::MsgResult::Ok},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        hostapi::VxMsgInfo info;
        info.Style = c.style;
        info.Text = "确认操作?";
        WhenBoxIsUp([&](HostMessageBox& box) { Click(box, c.button); });
        EXPECT_EQ(ui.MessageBox(info), c.answer);
    }
}

TEST_F(HostMessageBoxTest, ClosingWithoutAButtonIsACancel) {
    for (const char* buttons : {"", "继续|放弃"}) {
        SCOPED_TRACE(buttons);
        hostapi::VxMsgInfo info;
        info.Style = 32 + 4;
        info.Buttons = buttons;
        WhenBoxIsUp([](HostMessageBox& box) { box.reject(); });
        EXPECT_EQ(ui.MessageBox(info), hostapi::MsgResult::Cancel);
    }
}

TEST_F(HostMessageBoxTest, TextIsPlainAndCaptionFallsBackToTheTitle) {
    hostapi::VxMsgInfo info;
    info.Text = "<b>金额</b> 不能为空";
    QString shown, title;
    WhenBoxIsUp([&](HostMessageBox& box) {
        shown = box.findChild<QLabel*>("msgText")->text();
        title = box.windowTitle();
        EXPECT_EQ(box.findChild<QLabel*>("msgIcon"), nullptr); // style 0: no icon
        Click(box, 0);
    });
    EXPECT_EQ(ui.MessageBox(info), hostapi::MsgResult::Ok);
    EXPECT_EQ(shown, "<b>金额</b> 不能为空");
    EXPECT_EQ(title, "测试主程序");
}

TEST_F(HostMessageBoxTest, OwnerIsTheLiveOwnerWindowElseTheFallback) {
    QWidget main;
    QWidget owner;
    auto* inner = new QLabel("窗口里的控件", &owner);
    EXPECT_EQ(OwnerWindow(HandleOf(inner), &main), &owner);
    EXPECT_EQ(OwnerWindow(HandleOf(&owner), &main), &owner);
    QWidget* gone = new QWidget;
    const VxHandle stale = HandleOf(gone);
    delete gone;
    // Without a live owner: the modal or active window of the moment, else the fallback.
    QWidget* current = QApplication::activeModalWidget();
    if (!current)
        current = QApplication::activeWindow();
    QWidget* expected = current ? current : &main;
    EXPECT_EQ(OwnerWindow(stale, &main), expected);
    EXPECT_EQ(OwnerWindow(0, &main), expected);
}

TEST_F(HostMessageBoxTest, BoxIsParentedToItsOwner) {
    QWidget owner;
    owner.show();
    hostapi::VxMsgInfo info;
    info.Owner = HandleOf(&owner);
    QWidget* parent = nullptr;
    WhenBoxIsUp([&](HostMessageBox& box) {
        parent = box.parentWidget();
        Click(box, 0);
    });
    ui.MessageBox(info);
    EXPECT_EQ(parent, &owner);
}

} // namespace
} // namespace vx::host
