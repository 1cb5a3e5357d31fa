#include "text/Gbk.h"

#include "errors/VxError.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

TEST(GbkTest, KnownCharactersHaveTheirCodePageBytes) {
    const struct {
        const char* utf8;
        std::string gbk;
    } cases[] = {
        {"", ""},
        {"ABC 123", "ABC 123"},
        {"中文", "\xD6\xD0\xCE\xC4"},
        {"医保结算", "\xD2\xBD\xB1\xA3\xBD\xE1\xCB\xE3"},
        {"繁體字·—“”", "\xB7\xB1\xF3\x77\xD7\xD6\xA1\xA4\xA1\xAA\xA1\xB0\xA1\xB1"},
        {"€", "\x80"}, // the code page's single-byte euro
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.utf8;
    }
}

TEST(GbkTest, LongMixedTextsRoundTrip) {
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += "住院费用明细 IAQ1 第" + std::to_string(i) + "行；";
    }
    EXPECT_EQ(GbkToUtf8(Utf8ToGbk(text)), text);
    // One GBK byte can become three UTF-8 bytes, more than a first guess of the size holds.
    std::string euros;
    for (int i = 0; i < 500; ++i) {
        euros += "€";
    }
    EXPECT_EQ(GbkToUtf8(std::string(500, '\x80')), euros);
}

void ExpectError(std::string (*convert)(std::string_view), const std::string& input,
                 const std::string& message) {
    try {
        convert(input);
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const VxError& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

TEST(GbkTest, UnconvertibleInputRaises) {
    ExpectError(Utf8ToGbk, "病历😀", "字符 '😀' 无法转换为 GBK 编码");
    ExpectError(Utf8ToGbk, "한국어", "字符 '한' 无法转换为 GBK 编码");
    ExpectError(Utf8ToGbk, "abc\xFF", "文本在第 4 个字节处不是有效的 UTF-8 编码");
    ExpectError(Utf8ToGbk, "ab\xE4\xB8", "文本在第 3 个字节处不是有效的 UTF-8 编码");
    ExpectError(GbkToUtf8, "\xD6", "文本在第 1 个字节处不是有效的 GBK 编码");
    ExpectError(GbkToUtf8, "AB\xFF\xFF", "文本在第 3 个字节处不是有效的 GBK 编码");
    // A failure leaves no state behind for the next call on the same thread.
    EXPECT_EQ(Utf8ToGbk("中"), "\xD6\xD0");
    EXPECT_EQ(GbkToUtf8("\xD6\xD0"), "中");
}

} // namespace
} // namespace vx
