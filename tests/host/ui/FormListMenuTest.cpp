/*
 * Tests how a form-list XML answer becomes a menu. Items become entries in document order with id,
 * class, caption and separator flag, and the root's Ver and Cmd are kept as version and module
 * file. Items without a usable command number are left out and noted in problems, and empty text
 * gives an empty menu. Text that is not a well-formed FormList throws VxError, and MenuText picks
 * the visible label for an entry.
 */
#include "ui/FormListMenu.h"

#include "errors/VxError.h"

#include <gtest/gtest.h>

namespace vx::host {
namespace {

// Five items: a normal one, one with text content, a separator (ID 65535, class Separator), one
// with no caption and one whose content is text.
constexpr const char* FormList =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<FormList Ver="2.8" Cmd="/opt/vx/bin/libVXInsurance.so">)"
    R"(<Item ID="1" FormClass="TfrmVXInsurance_IAA1" Caption="医疗保险机构"></Item>)"
    R"(<Item ID="2" FormClass="TfrmVXInsurance_IAH1" Caption="保险收费目录"/>)"
    R"(<Item ID="65535" FormClass="Separator" Caption=""/>)"
    R"(<Item ID="14" FormClass="TfrmOutCheckoutMgr_Alone"/>)"
    R"(<Item ID="100" FormClass="TfrmVXInsurance_IAM1_Edit" Caption="医保目录对码">提示</Item>)"
    R"(</FormList>)";

TEST(FormListMenu, ReadsItemsInOrderWithSeparatorsAndRootAttributes) {
    const FormListMenu menu = ParseFormList(FormList);
    EXPECT_EQ(menu.version, "2.8");
    EXPECT_EQ(menu.moduleFile, "/opt/vx/bin/libVXInsurance.so");
    ASSERT_EQ(menu.entries.size(), 5u);
    EXPECT_EQ(menu.entries[0].id, 1);
    EXPECT_EQ(menu.entries[0].formClass, "TfrmVXInsurance_IAA1");
    EXPECT_EQ(menu.entries[0].caption, "医疗保险机构");
    EXPECT_FALSE(menu.entries[0].separator);
    EXPECT_TRUE(menu.entries[2].separator);
    EXPECT_EQ(menu.entries[3].id, 14);
    EXPECT_EQ(menu.entries[3].caption, "");
    EXPECT_EQ(menu.entries[4].id, 100);
    EXPECT_TRUE(menu.problems.empty());
}

TEST(FormListMenu, SeparatorIsKnownByIdOrByClass) {
    // Either ID 65535 or class "Separator" alone marks a separator.
    const FormListMenu menu = ParseFormList(
        R"(<FormList><Item ID="65535" FormClass="" Caption="-"/>)"
        R"(<Item ID="7" FormClass="Separator"/><Item ID="8" FormClass="TfrmX"/></FormList>)");
    ASSERT_EQ(menu.entries.size(), 3u);
    EXPECT_TRUE(menu.entries[0].separator);
    EXPECT_TRUE(menu.entries[1].separator);
    EXPECT_FALSE(menu.entries[2].separator);
}

TEST(FormListMenu, ItemsWithoutACommandNumberAreLeftOutAndReported) {
    // Five items are bad: a missing ID, "abc", 0, 70000 and "12x". Only ID 3 survives, and each
    // rejected item adds one problem.
    const FormListMenu menu = ParseFormList(
        R"(<FormList><Item FormClass="TfrmA"/><Item ID="abc"/><Item ID="0"/>)"
        R"(<Item ID="70000"/><Item ID="12x"/><Item ID="3" FormClass="TfrmC"/></FormList>)");
    ASSERT_EQ(menu.entries.size(), 1u);
    EXPECT_EQ(menu.entries[0].id, 3);
    EXPECT_EQ(menu.problems.size(), 5u);
}

TEST(FormListMenu, EmptyAnswerIsAnEmptyMenu) {
    // Text of only whitespace counts as empty, just like an empty string.
    for (const char* text : {"", "  \r\n"}) {
        const FormListMenu menu = ParseFormList(text);
        EXPECT_TRUE(menu.entries.empty());
        EXPECT_TRUE(menu.problems.empty());
    }
}

TEST(FormListMenu, TextThatIsNoFormListIsAnError) {
    // An unclosed element, plain text and a root other than FormList all throw.
    EXPECT_THROW(ParseFormList("<FormList><Item ID=\"1\"></FormList>"), VxError);
    EXPECT_THROW(ParseFormList("命令(17)不存在或没有注册窗口"), VxError);
    EXPECT_THROW(ParseFormList("<Root><Item ID=\"1\"/></Root>"), VxError);
}

TEST(FormListMenu, MenuTextFallsBackToClassThenNumber) {
    // Uses the caption when it is not blank, else the form class, else "命令 " followed by the id. A
    // caption of only spaces counts as blank.
    EXPECT_EQ(MenuText({1, "TfrmA", "保险收费目录", false}), "保险收费目录");
    EXPECT_EQ(MenuText({14, "TfrmOutCheckoutMgr_Alone", "", false}), "TfrmOutCheckoutMgr_Alone");
    EXPECT_EQ(MenuText({14, "TfrmA", "  ", false}), "TfrmA");
    EXPECT_EQ(MenuText({9, "", "", false}), "命令 9");
}

} // namespace
} // namespace vx::host
