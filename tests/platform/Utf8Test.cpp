/*
 * Checks the UTF-8 helpers that count and cut by characters rather than bytes, validate strictly,
 * fold case for ASCII only and trim. Each test runs a table of inputs through the functions and
 * compares the results with literal expectations.
 */
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

TEST(Utf8Test, CountsAndCutsCharactersNotBytes) {
    const struct {
        const char* text;
        std::size_t length;
        std::size_t take;
        const char* left;
    } cases[] = {
        {"", 0, 3, ""},          {"abc", 3, 5, "abc"}, {"中文字", 3, 2, "中文"},
        {"a中b文", 4, 2, "a中"}, {"a😀b", 3, 2, "a😀"},  {"医保", 2, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8Length(c.text), c.length) << c.text;
        EXPECT_EQ(Utf8Left(c.text, c.take), c.left) << c.text;
    }
    // "a" takes one byte and "中" three, so the third character starts at byte 4.
    EXPECT_EQ(Utf8ByteOffset("a中b", 2), 4u);
    // A character count past the end is clamped to the text's byte length, here 5, instead of
    // failing.
    EXPECT_EQ(Utf8ByteOffset("a中b", 9), 5u);
}

TEST(Utf8Test, ValidatesStrictly) {
    for (const char* good : {"", "abc", "中文", "😀", "\xF4\x8F\xBF\xBF", "\xC2\x80"}) {
        EXPECT_TRUE(IsValidUtf8(good)) << good;
    }
    const char* bad[] = {
        "\xC0\xAF",         // overlong "/"
        "\xE0\x80\xAF",     // overlong, three bytes
        "\xED\xA0\x80",     // a surrogate
        "\xF4\x90\x80\x80", // beyond U+10FFFF
        "\x80",             // a lone continuation byte
        "\xE4\xB8",         // cut short
        "\xE4\x41\x42",     // continuation missing
        "\xD6\xD0\xCE\xC4", // GBK bytes of "中文"
        "\xFF",
    };
    for (const char* text : bad) {
        // PrintToString shows the invalid bytes escaped, since printed raw they would not be
        // readable.
        EXPECT_FALSE(IsValidUtf8(text)) << testing::PrintToString(std::string(text));
    }
}

TEST(Utf8Test, FoldsOnlyAsciiLetters) {
    // Only the letters a to z change; É and other non-ASCII characters pass through as they are.
    EXPECT_EQ(AsciiUpper("abc中Éz_1"), "ABC中ÉZ_1");
    EXPECT_EQ(AsciiLower("IAA01 中 É"), "iaa01 中 É");
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"IAA01", "iaa01", true}, {"abc", "abd", false}, {"中文", "中文", true},
        {"ab", "abc", false},     {"É", "é", false},     {"", "", true},
    };
    // "É" and "é" compare as different because only ASCII letters are folded.
    for (const auto& c : cases) {
        EXPECT_EQ(SameTextIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
    }
}

TEST(Utf8Test, TrimDropsSpacesAndControlCharacters) {
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"  a b \t\r\n", "a b"}, {"\x01x\x1f", "x"}, {"", ""}, {"   ", ""}, {" 中文 ", "中文"},
    };
    // Bytes below 0x20 are trimmed like spaces, while the space inside "a b" stays.
    for (const auto& c : cases) {
        EXPECT_EQ(Trim(c.text), c.trimmed);
        // TrimView must give the same result as Trim for every case.
        EXPECT_EQ(TrimView(c.text), c.trimmed);
    }
}

} // namespace
} // namespace vx
