/*
 * Drives the real message box through its public calls under a Qt application. An answerer helper
 * records what each box showed: buttons, icon group, caption, size, memo visibility and copy text.
 * The fixture connects the fake host first, so that each box's log entry can be read back from the
 * host's library log. Other tests build a box directly and inspect its layout, copy text and
 * window flags.
 */
#include "frame/msgbox/TMsgBoxEx.h"

#include "module/ModuleFixture.h"
#include "module/frame/ModalWindows.h"
#include "support/FakeHost.h"

#include <QClipboard>
#include <QPlainTextEdit>

namespace vx::test {
namespace {

class MsgBoxTest : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        EnsureQtApplication();
        BindAndConnect();
    }

    // Only level 7 entries are kept, so other host logging does not disturb the counts.
    std::vector<FakeLibrary::LogEntry> BoxLogs() const {
        std::vector<FakeLibrary::LogEntry> logs;
        for (const auto& entry : host->Library().log)
            if (entry.level == 7)
                logs.push_back(entry);
        return logs;
    }
};

struct AnswerCase {
    int style;
    std::vector<std::string> buttons;
    std::size_t click; // which button the clerk presses
    int result;
    int iconGroup;
};

TEST_F(MsgBoxTest, ButtonsCloseWithTheirResult) {
    // click is a zero-based index into the shown buttons: index 1 of yes/no gives 7, and index 2
    // of abort/retry/ignore gives 5.
    const AnswerCase cases[] = {
        {36, {"是(&Y)", "否(&N)"}, 1, 7, 32},   {4, {"是(&Y)", "否(&N)"}, 0, 6, 0},
        {1, {"确定(&O)", "取消(&C)"}, 0, 1, 0}, {2, {"终止(&A)", "重试(&R)", "忽略(&I)"}, 2, 5, 0},
        {64, {"确定(&O)"}, 0, 1, 64},           {16, {"确定(&O)"}, 0, 1, 16},
    };
    for (const AnswerCase& c : cases) {
        MsgBoxAnswerer answerer(MsgBoxAnswerer::ClickButton(c.click));
        EXPECT_EQ(ShowMsgBox("确认删除吗？", "医保", c.style), c.result) << c.style;
        ASSERT_EQ(answerer.seen.size(), 1u) << c.style;
        EXPECT_EQ(answerer.seen[0].buttons, c.buttons) << c.style;
        EXPECT_EQ(answerer.seen[0].iconGroup, c.iconGroup) << c.style;
    }
}

TEST_F(MsgBoxTest, EscapeCancelsEvenWithoutACancelButton) {
    // Styles 0 and 4 have no cancel button, yet Escape still ends the box with 2.
    for (int style : {0, 4, 3}) {
        MsgBoxAnswerer answerer(MsgBoxAnswerer::PressEscape);
        EXPECT_EQ(ShowMsgBox("文本", "标题", style), 2) << style;
    }
}

TEST_F(MsgBoxTest, AOneLineDetailShowsTheMemoAndWidensTheBox) {
    MsgBoxAnswerer answerer;
    // A non-empty detail shows the memo, which brings the 400-pixel minimum width; an empty detail
    // leaves the box narrower.
    ShowMsgBox("读卡失败", "错误码 -3", "医保", 16);
    ShowMsgBox("读卡失败", "", "医保", 16);
    ASSERT_EQ(answerer.seen.size(), 2u);
    EXPECT_TRUE(answerer.seen[0].memoVisible);
    EXPECT_GE(answerer.seen[0].size.width(), 400);
    EXPECT_FALSE(answerer.seen[1].memoVisible);
    EXPECT_LT(answerer.seen[1].size.width(), 400);
}

TEST_F(MsgBoxTest, CaptionLosesLineBreaks) {
    MsgBoxAnswerer answerer;
    // Both the CRLF and the lone LF are removed, so the two lines run together.
    ShowMsgBox("文本", "第一行\r\n第二行\n", 64);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].caption, "第一行第二行");
}

TEST_F(MsgBoxTest, EveryBoxLogsItsCopyTextAtLevelSeven) {
    MsgBoxAnswerer answerer;
    ShowMsgBox("结算成功", "流水号 12", "门诊结算", 64);
    const auto logs = BoxLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].source, "消息窗口");
    EXPECT_EQ(logs[0].title, "对话框");
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(logs[0].text, answerer.seen[0].copyText);
}

TEST_F(MsgBoxTest, CopyTextHoldsEveryPartAndTheCreationTime) {
    TMsgBoxEx box;
    box.SetText("保存失败");
    box.SetCaption("门诊结算");
    box.SetStyle(1);
    const QFontMetrics metrics = box.fontMetrics();
    // Recomputes the dash count as the rule does: the laid-out text width divided by one dash's
    // advance in the box's font.
    const int dashes =
        box.CurrentLayout().text.width() / metrics.horizontalAdvance(QLatin1Char('-'));
    ASSERT_GT(dashes, 0);
    const std::string line(dashes, '-');
    EXPECT_EQ(box.CopyText(), line + "\r\n门诊结算\r\n" + line + "\r\n保存失败\r\n" + line +
                                  "\r\n无详细信息\r\n" + line + "\r\n消息创建时间：" +
                                  box.CreatedAtText() + "\r\n" + line +
                                  "\r\n确定(O)   取消(C)   \r\n" + line + "\r\n");
    EXPECT_EQ(box.CreatedAtText().size(), 19u);
}

TEST_F(MsgBoxTest, CtrlCCopiesTheCopyTextOrTheFocusedMemo) {
    std::string copyText;
    QString fromBox;
    QString fromMemo;
    MsgBoxAnswerer answerer([&](TMsgBoxEx& box) {
        copyText = box.CopyText();
        // Ctrl+C on the box copies the whole copy text, while Ctrl+C in the focused memo copies
        // only the detail with its LF breaks. Escape then closes the box so that ShowMsgBox
        // returns.
        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
        fromBox = QGuiApplication::clipboard()->text();
        box.DetailMemo()->setFocus();
        QTest::keyClick(box.DetailMemo(), Qt::Key_C, Qt::ControlModifier);
        fromMemo = QGuiApplication::clipboard()->text();
        MsgBoxAnswerer::PressEscape(box);
    });
    ShowMsgBox("上传失败", "第1行\n第2行", "上传", 48);
    EXPECT_EQ(fromBox.toStdString(), copyText);
    EXPECT_EQ(fromMemo.toStdString(), "第1行\n第2行");
}

TEST_F(MsgBoxTest, AppBoxTakesTheApplicationTitle) {
    MsgBoxAnswerer answerer;
    ShowAppMsgBox("连接中断", 16);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].caption, ApplicationTitle());
    EXPECT_EQ(answerer.seen[0].iconGroup, 16);
}

TEST_F(MsgBoxTest, AStayOnTopOwnerKeepsTheBoxOnTop) {
    QWidget owner(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    TMsgBoxEx onTop(&owner);
    // The stay-on-top hint is set only when the owner has it.
    EXPECT_TRUE(onTop.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QWidget plain;
    TMsgBoxEx normal(&plain);
    EXPECT_FALSE(normal.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(MsgBoxTest, APictureReplacesTheStyleIcon) {
    QPixmap picture(48, 40);
    picture.fill(Qt::red);
    TMsgBoxEx box;
    box.SetText("文本");
    box.SetPicture(picture);
    EXPECT_TRUE(box.HasCustomPicture());
    // A 48 by 40 picture takes the icon place at its own size, so the text starts at 15 + 48 + 15
    // = 78 rather than 62.
    EXPECT_EQ(box.CurrentLayout().icon, QRect(15, 15, 48, 40));
    EXPECT_EQ(box.CurrentLayout().text.left(), 15 + 48 + 15);
}

} // namespace
} // namespace vx::test
