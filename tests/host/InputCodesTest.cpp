/*
 * Tests the input-code helpers. PinyinInitials turns text into upper-case initials.
 * FiveStrokeTable parses a one-character-per-line code list and gives the first letter of each
 * code. MakeInputCodeService reads wubi.txt from a program folder and answers by kind: 1 for
 * pinyin, 2 for five-stroke, and an empty text for any other kind. The last test builds a
 * HostApplication and a HostLibrary on the same folder and expects InputCode to give the service's
 * answers.
 */
#include "app/InputCodes.h"

#include "app/HostApplication.h"
#include "app/HostLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vx::host {
namespace {

namespace fs = std::filesystem;

// Each Chinese character gives one letter, and ASCII letters and digits are kept upper-cased.
// Spaces, punctuation and Greek letters give nothing, so "医保2号a" becomes "YB2HA".
TEST(PinyinInitials, GivesOneUpperCaseLetterPerCharacter) {
    const struct {
        std::string text, initials;
    } cases[] = {
        {"城镇职工基本医疗保险", "CZZGJBYLBX"},
        {"城乡居民", "CXJM"},
        {"安徽省立医院", "AHSLYY"}, // readings that start with a toned vowel
        {"医保2号a", "YB2HA"},
        {"CT检查(128排)", "CTJC128P"},
        {"离休 / 干部，一类", "LXGBYL"},
        {"αβ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PinyinInitials(c.text), c.initials) << c.text;
}

TEST(PinyinInitials, MalformedUtf8IsSkipped) {
    // The invalid byte 0xff is dropped and the characters around it still give Y and B.
    EXPECT_EQ(PinyinInitials(std::string("医\xff保")), "YB");
}

TEST(FiveStrokeTable, GivesTheFirstCodeLetterOfEveryListedCharacter) {
    // The text mixes \n and \r\n endings and has a blank line, a second code for 保 and a character
    // with no code.
    const FiveStrokeTable table = FiveStrokeTable::Parse("医 atdi\n保 wksy\n\n保 wk\n险 bwgi\r\n"
                                                         "孤\n");
    EXPECT_EQ(table.CodeOf(U'保'), "wksy") << "the first code of a character wins";
    EXPECT_EQ(table.CodeOf(U'险'), "bwgi");
    EXPECT_EQ(table.CodeOf(U'孤'), "") << "a line without a code is skipped";
    EXPECT_EQ(table.Initials("医保险"), "AWB");
    // Initials upper-cases the first letter of each code and keeps digits, so "医保2号x" gives A, W,
    // 2, X.
    EXPECT_EQ(table.Initials("医保2号x"), "AW2X") << "unlisted characters are dropped";
}

/// A program folder with or without a five-stroke table.
class InputCodeServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id and is emptied before use, so other processes and
        // leftovers from an earlier run do not meet this test.
        m_dir = fs::temp_directory_path() / ("vx_inputcode_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    void WriteTable(const std::string& content) {
        // Binary mode keeps the line endings exactly as given.
        std::ofstream(m_dir / "wubi.txt", std::ios::binary) << content;
    }
    std::string BinDir() const { return m_dir.string(); }

private:
    fs::path m_dir;
};

TEST_F(InputCodeServiceTest, AnswersByKind) {
    WriteTable("城 fdnt\n乡 xte\n");
    const auto service = MakeInputCodeService(BinDir());
    EXPECT_EQ(service("城乡", 1), "CX");
    // The codes fdnt and xte give F and X.
    EXPECT_EQ(service("城乡", 2), "FX");
    EXPECT_EQ(service("城乡", 3), "");
    EXPECT_EQ(service("城乡", 0), "");
}

TEST_F(InputCodeServiceTest, WithoutATableFiveStrokeCodesAreEmpty) {
    const auto service = MakeInputCodeService(BinDir());
    EXPECT_EQ(service("城乡居民", 2), "");
    EXPECT_EQ(service("城乡居民", 1), "CXJM");
}

TEST_F(InputCodeServiceTest, TheHostAnswersExtensionsThroughItsLibrary) {
    WriteTable("医 atdi\n保 wksy\n");
    const fs::path home = fs::path(BinDir()) / "home";
    fs::create_directories(home);
    ComPtr<HostApplication> host(
        new HostApplication(HostSettings::Load(home.string()), BinDir(), false));
    ComPtr<HostLibrary> library(new HostLibrary(*host));
    std::string code;
    ASSERT_EQ(library->InputCode("医保a", 1, code, 0), S_OK);
    EXPECT_EQ(code, "YBA");
    ASSERT_EQ(library->InputCode("医保a", 2, code, 0), S_OK);
    EXPECT_EQ(code, "AWA");
}

} // namespace
} // namespace vx::host
