/*
 * Checks the pure message-box rules one function at a time, with no widget created. It covers how
 * a style number picks an icon group and an ordered button list, and how captions lose their
 * mnemonic ampersands. It also covers how the copy text is built between dash lines, and how icon,
 * text, memo and buttons are placed from the text and icon sizes. Each expectation is a value
 * worked out by hand and fed straight to the rule.
 */
#include "frame/msgbox/MsgBoxRules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vx::msgbox {
namespace {

struct StyleCase {
    int style;
    int group;
    std::vector<int> results; // button results in order
};

TEST(MsgBoxRules, StyleGivesIconGroupAndButtons) {
    // Style 0 gives the information group while 1 to 5 give the application group, so the whole
    // value matters, not only the added icon bits. 22 and 54 lie just past 16 + 5 and 48 + 5, so
    // they fall back to information, and their remainder 6 matches no button set and yields the
    // single result 1.
    const StyleCase cases[] = {
        {0, IconGroup::Information, {1}},
        {4, IconGroup::Application, {6, 7}},
        {16, IconGroup::Error, {1}},
        {32 + 4, IconGroup::Question, {6, 7}},
        {48, IconGroup::Warning, {1}},
        {64, IconGroup::Information, {1}},
        {1, IconGroup::Application, {1, 2}},
        {2, IconGroup::Application, {3, 4, 5}},
        {3, IconGroup::Application, {6, 7, 2}},
        {5, IconGroup::Application, {4, 2}},
        {128, IconGroup::ApplicationAlt, {1}},
        {16 + 4, IconGroup::Error, {6, 7}},
        {48 + 1, IconGroup::Warning, {1, 2}},
        {128 + 5, IconGroup::ApplicationAlt, {4, 2}},
        {64 + 4, IconGroup::Information, {6, 7}}, // outside every range: information, bits kept
        {22, IconGroup::Information, {1}},        // just past the error range
        {54, IconGroup::Information, {1}},
    };
    for (const StyleCase& c : cases) {
        EXPECT_EQ(IconGroupOf(c.style), c.group) << "style " << c.style;
        std::vector<int> results;
        for (const Button& b : ButtonsOf(c.style))
            results.push_back(b.result);
        EXPECT_EQ(results, c.results) << "style " << c.style;
    }
}

TEST(MsgBoxRules, ButtonCaptionsBelongToTheirResults) {
    const std::pair<int, const char*> expected[] = {
        {6, "是(&Y)"},   {7, "否(&N)"},   {1, "确定(&O)"}, {2, "取消(&C)"},
        {3, "终止(&A)"}, {4, "重试(&R)"}, {5, "忽略(&I)"},
    };
    std::vector<Button> all;
    // Styles 1, 2 and 3 together hold every one of the seven results at least once, so the first
    // match per result is enough.
    for (int style : {1, 2, 3}) {
        const std::vector<Button> buttons = ButtonsOf(style);
        all.insert(all.end(), buttons.begin(), buttons.end());
    }
    for (const auto& [result, caption] : expected) {
        // The structured binding is copied into a named capture because a lambda cannot capture a
        // binding directly before C++20.
        const auto it = std::find_if(all.begin(), all.end(), [result = result](const Button& b) {
            return b.result == result;
        });
        ASSERT_NE(it, all.end()) << result;
        EXPECT_EQ(it->caption, caption);
    }
}

TEST(MsgBoxRules, NoButtonsFlagRemovesEveryButton) {
    // The flag empties the list whatever the style, even for style 0, which otherwise has one
    // button.
    EXPECT_TRUE(ButtonsOf(3, true).empty());
    EXPECT_TRUE(ButtonsOf(0, true).empty());
}

TEST(MsgBoxRules, StripMnemonicKeepsDoubledAmpersands) {
    // A single & is dropped, && becomes one literal &, and a lone or trailing & leaves nothing
    // behind.
    EXPECT_EQ(StripMnemonic("确定(&O)"), "确定(O)");
    EXPECT_EQ(StripMnemonic("A&&B"), "A&B");
    EXPECT_EQ(StripMnemonic("&"), "");
    EXPECT_EQ(StripMnemonic("结束&"), "结束");
}

TEST(MsgBoxRules, CopyTextPutsEveryPartOnItsOwnLineBetweenDashes) {
    CopyParts parts;
    parts.caption = "门诊结算";
    parts.text = "保存失败";
    parts.createdAt = "2024-05-06 07:08:09";
    parts.buttonCaptions = {"是(&Y)", "否(&N)"};
    // With a width of 4, each separator is four dashes. An empty detail is written as the 无详细信息
    // placeholder. Each button caption loses its ampersand and is followed by three spaces, and
    // every line ends in CRLF.
    EXPECT_EQ(CopyText(parts, 4), "----\r\n"
                                  "门诊结算\r\n----\r\n"
                                  "保存失败\r\n----\r\n"
                                  "无详细信息\r\n----\r\n"
                                  "消息创建时间：2024-05-06 07:08:09\r\n----\r\n"
                                  "是(Y)   否(N)   \r\n----\r\n");
    parts.detail = "第一行\r\n第二行";
    // The detail's own CRLF breaks are kept as they are, between one-dash separators.
    EXPECT_NE(CopyText(parts, 1).find("-\r\n第一行\r\n第二行\r\n-\r\n"), std::string::npos);
}

TEST(MsgBoxRules, DashCountIsWhatFitsIntoTheTextWidth) {
    // 100 / 7 = 14.28 is truncated to 14. A width below one dash gives 0, and a zero dash width
    // gives 0 rather than a division by zero.
    EXPECT_EQ(DashCount(100, 7), 14);
    EXPECT_EQ(DashCount(6, 7), 0);
    EXPECT_EQ(DashCount(100, 0), 0);
}

TEST(MsgBoxRules, TextAreaIsTheWorkAreaLessIconBandAndMargins) {
    // 1024 - 947 = 77 is the icon width 32 plus 45, and 768 - 698 = 70 is the band height 40 plus
    // 30.
    EXPECT_EQ(MaxTextArea({1024, 768}, 32, 40), QSize(947, 698));
    EXPECT_EQ(BandHeight(false, 1), 40);
    EXPECT_EQ(BandHeight(true, 2), 120);
    EXPECT_EQ(BandHeight(false, 0), 0);
}

struct LayoutCase {
    const char* why;
    Input input;
    QSize client;
    QRect text;
    QRect memo;
    std::vector<int> buttonLefts;
    int buttonTop;
};

TEST(MsgBoxRules, LayoutPlacesTextMemoAndButtons) {
    const QSize icon(32, 32);
    // clang-format off
    const LayoutCase cases[] = {
        // why, {icon, text, memo, buttons}, client, text rect, memo rect, button lefts, top
        {"short text centred on the icon, minimum width", {icon, {200, 16}, false, 1},
         {320, 104}, {62, 23, 200, 16}, {}, {122}, 64},
        {"text taller than the icon starts at 15 and widens the box", {icon, {500, 60}, false, 1},
         {577, 162}, {62, 15, 500, 60}, {}, {251}, 122},
        {"memo: at least 400 wide, one button at the right edge", {icon, {100, 16}, true, 1},
         {400, 184}, {62, 23, 100, 16}, {15, 64, 370, 80}, {310}, 151},
        {"three buttons 90 apart, centred", {icon, {10, 16}, false, 3},
         {320, 104}, {62, 23, 10, 16}, {}, {32, 122, 212}, 64},
        {"memo with two buttons stays centred", {icon, {10, 16}, true, 2},
         {400, 184}, {62, 23, 10, 16}, {15, 64, 370, 80}, {117, 207}, 151},
        {"the box grows until every button fits with 15 pixels", {icon, {10, 16}, false, 4},
         {375, 104}, {62, 23, 10, 16}, {}, {15, 105, 195, 285}, 64},
        {"no buttons, no band", {icon, {10, 16}, false, 0},
         {320, 64}, {62, 23, 10, 16}, {}, {}, 0},
    };
    // clang-format on
    for (const LayoutCase& c : cases) {
        // From the first case: the text left is 15 + 32 + 15 = 62, and its top 15 + (32 - 16) / 2
        // = 23 centres it on the icon. One 75-wide button in a 320-wide box starts at (320 - 75) /
        // 2 = 122. Four buttons need 4 * 75 + 3 * 15 + 2 * 15 = 375. With a memo, a lone button
        // sits at 400 - 15 - 75 = 310.
        const Layout layout = ComputeLayout(c.input);
        EXPECT_EQ(layout.client, c.client) << c.why;
        EXPECT_EQ(layout.icon, QRect(15, 15, 32, 32)) << c.why;
        EXPECT_EQ(layout.text, c.text) << c.why;
        EXPECT_EQ(layout.memo, c.memo) << c.why;
        ASSERT_EQ(layout.buttons.size(), c.buttonLefts.size()) << c.why;
        for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
            EXPECT_EQ(layout.buttons[i], QRect(c.buttonLefts[i], c.buttonTop, 75, 25))
                << c.why << " button " << i;
        }
    }
}

} // namespace
} // namespace vx::msgbox
