#include "ui/MessageBoxRules.h"

#include <gtest/gtest.h>

namespace vx::host {
namespace {

using namespace hostapi::MsgResult;

std::vector<int> Answers(const std::vector<MsgButton>& buttons) {
    std::vector<int> answers;
    for (const MsgButton& b : buttons)
        answers.push_back(b.answer);
    return answers;
}

std::vector<std::string> Captions(const std::vector<MsgButton>& buttons) {
    std::vector<std::string> captions;
    for (const MsgButton& b : buttons)
        captions.push_back(b.caption);
    return captions;
}

struct StyleCase {
    int style;
    int flags2;
    MsgIcon icon;
    std::vector<int> answers;
};

TEST(MessageBoxRules, StyleGivesIconAndButtons) {
    const StyleCase cases[] = {
        {0, 0, MsgIcon::None, {Ok}},
        {64, 0, MsgIcon::Information, {Ok}},
        {16, 0, MsgIcon::Error, {Ok}},
        {48 + 1, 0, MsgIcon::Warning, {Ok, Cancel}},
        {16 + 2, 0, MsgIcon::Error, {Abort, Retry, Ignore}},
        {32 + 3, 0, MsgIcon::Question, {Yes, No, Cancel}},
        {32 + 4, 0, MsgIcon::Question, {Yes, No}},
        {48 + 5, 0, MsgIcon::Warning, {Retry, Cancel}},
        {6, 0, MsgIcon::None, {Ok}},            // a button set the host does not offer
        {128 + 4, 0, MsgIcon::None, {Yes, No}}, // a user icon the host does not have
        // The one confirmation that passes its icon in the second word.
        {4, 64, MsgIcon::Information, {Yes, No}},
        {16 + 4, 64, MsgIcon::Error, {Yes, No}}, // the style's own icon wins
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style) + ", flags2 " + std::to_string(c.flags2));
        hostapi::VxMsgInfo info;
        info.Style = c.style;
        info.Flags2 = c.flags2;
        const MsgBoxPlan plan = PlanMessageBox(info);
        EXPECT_EQ(plan.icon, c.icon);
        EXPECT_EQ(Answers(plan.buttons), c.answers);
        EXPECT_EQ(plan.defaultButton, 0);
        EXPECT_EQ(plan.closeAnswer, Cancel);
    }
}

TEST(MessageBoxRules, StandardButtonsCarryChineseCaptions) {
    EXPECT_EQ(Captions(StandardButtons(1)), (std::vector<std::string>{"确定", "取消"}));
    EXPECT_EQ(Captions(StandardButtons(2)), (std::vector<std::string>{"终止", "重试", "忽略"}));
    EXPECT_EQ(Captions(StandardButtons(3)), (std::vector<std::string>{"是", "否", "取消"}));
}

TEST(MessageBoxRules, DefaultButtonBitsPickAnExistingButton) {
    hostapi::VxMsgInfo info;
    info.Style = 32 + 4 + 0x100; // Yes/No, second default
    EXPECT_EQ(PlanMessageBox(info).defaultButton, 1);
    info.Style = 32 + 4 + 0x200; // a third button that Yes/No does not have
    EXPECT_EQ(PlanMessageBox(info).defaultButton, 0);
}

struct CustomCase {
    const char* captions;
    std::vector<std::string> shown;
    std::vector<int> answers;
};

TEST(MessageBoxRules, CustomButtonsAnswerTheirPosition) {
    const CustomCase cases[] = {
        {"下载选中项目|下载所有项目|取消",
         {"下载选中项目", "下载所有项目", "取消"},
         {1000, 1001, 1002}},
        {"继续", {"继续"}, {1000}},
        // An empty caption makes no button but keeps the positions of the ones after it.
        {"甲||丙", {"甲", "丙"}, {1000, 1002}},
        {"甲|乙|", {"甲", "乙"}, {1000, 1001}},
        {"|乙", {"乙"}, {1001}},
        {"", {}, {}},
        {" | ", {}, {}},
    };
    for (const CustomCase& c : cases) {
        SCOPED_TRACE(c.captions);
        const std::vector<MsgButton> buttons = CustomButtons(c.captions);
        EXPECT_EQ(Captions(buttons), c.shown);
        EXPECT_EQ(Answers(buttons), c.answers);
    }
}

TEST(MessageBoxRules, CustomButtonsReplaceTheStyleButtonsButKeepTheIcon) {
    hostapi::VxMsgInfo info;
    info.Style = 32 + 4;
    info.Buttons = "是|否|以后再说";
    const MsgBoxPlan plan = PlanMessageBox(info);
    EXPECT_EQ(plan.icon, MsgIcon::Question);
    EXPECT_EQ(Answers(plan.buttons), (std::vector<int>{1000, 1001, 1002}));
    // Closing the box must read as a cancel to callers that test for < 1000.
    EXPECT_LT(plan.closeAnswer, FirstCustom);
}

TEST(MessageBoxRules, BlankCustomListFallsBackToTheStyle) {
    hostapi::VxMsgInfo info;
    info.Style = 1;
    info.Buttons = "|";
    EXPECT_EQ(Answers(PlanMessageBox(info).buttons), (std::vector<int>{Ok, Cancel}));
}

} // namespace
} // namespace vx::host
