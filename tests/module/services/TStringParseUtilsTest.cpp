/*
 * Tests NextToken and NextInt, which cut the first token off a string in place and return it.
 * Table-driven cases cover empty text, empty and multi-character delimiters, skipping one leading
 * delimiter, and integer fallbacks.
 */
#include "services/TStringParseUtils.h"

#include <gtest/gtest.h>

namespace {

using vx::TStringParseUtils;

// One NextToken case: the input, the delimiter, the skip flag, the expected token and the text
// expected to remain.
struct TokenCase {
    std::string text, delimiter;
    bool skip;
    std::string token, rest;
};

TEST(StringParseUtils, NextTokenTakesTheTextBeforeTheDelimiter) {
    // An empty delimiter returns an empty token and leaves the text whole. A trailing delimiter
    // leaves an empty rest.
    const TokenCase cases[] = {
        {"12-15", "-", false, "12", "15"},
        {"15", "-", false, "15", ""},
        {"", "-", false, "", ""},
        {"a-b", "", false, "", "a-b"},
        {"-a-b", "-", true, "a", "b"},
        {"-a-b", "-", false, "", "a-b"},
        {"--a", "-", true, "", "a"}, // only one leading delimiter is skipped
        {"a||b||c", "||", false, "a", "b||c"},
        {"a-", "-", false, "a", ""},
        {"医保|门诊", "|", false, "医保", "门诊"},
    };
    for (const auto& c : cases) {
        // NextToken modifies its argument, so each case works on a copy.
        std::string text = c.text;
        EXPECT_EQ(TStringParseUtils::NextToken(text, c.delimiter, c.skip), c.token) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(StringParseUtils, NextTokenWalksThroughTheWholeText) {
    std::string text = "12-15";
    EXPECT_EQ(TStringParseUtils::NextToken(text, "-", false), "12");
    EXPECT_EQ(TStringParseUtils::NextToken(text, "-", false), "15");
    EXPECT_EQ(text, "");
    // Once the text is empty, further calls keep returning empty tokens.
    EXPECT_EQ(TStringParseUtils::NextToken(text, "-", false), "");
}

// The token is consumed even when it fails to parse: "4x,1" returns the default and leaves "1". An
// out-of-range "99999999999", a leading space and empty text also give the default, while a
// leading '+' or '-' is accepted.
TEST(StringParseUtils, NextIntFallsBackToTheDefault) {
    const struct {
        std::string text;
        int expected;
        std::string rest;
    } cases[] = {
        {"x", 0, ""},      {"42,7", 42, "7"}, {"-3,1", -3, "1"},       {"+8", 8, ""},
        {"4x,1", -1, "1"}, {",5", -1, "5"},   {"99999999999", -1, ""}, {" 7", -1, ""},
        {"", -1, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        // Only the "x" case uses 0 as its default, which tells a fallback to the caller's default
        // apart from a fixed -1.
        const int defaultValue = c.text == "x" ? 0 : -1;
        EXPECT_EQ(TStringParseUtils::NextInt(text, ",", false, defaultValue), c.expected) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

} // namespace
