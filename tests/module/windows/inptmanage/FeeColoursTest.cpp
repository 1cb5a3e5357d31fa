/*
 * Checks the fee list's colour rules and their settings file. LookOf picks a row's font and
 * background class from the own-pay flag, the pay-kind and repay texts and the booked amount. The
 * stored colour numbers convert to and from QColor against a given window colour. ReadFeeColours
 * and WriteFeeColours round-trip one INI-style section. The file tests each get their own
 * temporary folder, and the last test binds the module to a host to find where the file lives.
 */
#include "windows/inptmanage/FeeColours.h"

#include "errors/VxError.h"
#include "module/ModuleFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vx::test {
namespace {

namespace fs = std::filesystem;
using inptmanage::FeeBackground;
using inptmanage::FeeColour;
using inptmanage::FeeColours;
using inptmanage::LookOf;

// The pay-kind text decides when a class name appears anywhere in it, so '医保乙类' gives ClassB and
// wins over any repay text. Only an empty pay-kind falls back to the repay text, so '全自费' with
// repay '甲类' stays OutOfCatalogue. Own pay overrides both texts with Window. The font turns red
// only for a zero or null booked amount; the smallest scaled currency and -2 both stay black.
TEST(FeeColoursTest, RowLookFollowsOwnPayThenTheShownClassTexts) {
    const struct {
        bool ownPay;
        const char* payKind;
        const char* repay;
        Variant booked;
        bool red;
        FeeBackground background;
    } cases[] = {
        {false, "甲类", "乙类药品", 12.5, false, FeeBackground::ClassA},
        {false, "医保乙类", "", 3, false, FeeBackground::ClassB},
        {false, "丙类(自费)", "甲类", 3, false, FeeBackground::ClassC},
        {false, "", "乙类药品", 3, false, FeeBackground::ClassB},
        {false, "", "", 3, false, FeeBackground::OutOfCatalogue},
        {false, "全自费", "甲类", 3, false, FeeBackground::OutOfCatalogue}, // no fallback
        {true, "甲类", "甲类", 3, false, FeeBackground::Window},
        {true, "", "", 0, true, FeeBackground::Window},
        {false, "甲类", "", 0, true, FeeBackground::ClassA},
        {false, "甲类", "", Variant(), true, FeeBackground::ClassA},
        {false, "甲类", "", Currency::FromScaled(1), false, FeeBackground::ClassA},
        {false, "甲类", "", -2, false, FeeBackground::ClassA},
    };
    for (const auto& c : cases) {
        const inptmanage::FeeRowLook look = LookOf(c.ownPay, c.payKind, c.repay, c.booked);
        // Labels each failure with the case's texts and amount, since the table rows carry no
        // names of their own.
        const std::string name = std::string(c.payKind) + "/" + c.repay + "/" + c.booked.AsText();
        EXPECT_EQ(look.font, c.red ? QColor(Qt::red) : QColor(Qt::black)) << name;
        EXPECT_EQ(look.background, c.background) << name;
    }
}

// Stored numbers keep blue in the high byte and red in the low byte: 0xF0CAA6 is blue 240, green
// 202, red 166. The default out-of-catalogue colour is unset, so it resolves to the window colour
// passed in, as the Window background does. An invalid QColor stores as unset.
TEST(FeeColoursTest, StoredNumbersAreBlueGreenRed) {
    const QColor window(Qt::white);
    const FeeColours defaults;
    EXPECT_EQ(inptmanage::ToQColor(defaults.classA, window), QColor(166, 202, 240));
    EXPECT_EQ(inptmanage::ToQColor(defaults.classB, window), QColor(0, 128, 128));
    EXPECT_EQ(inptmanage::ToQColor(defaults.classC, window), QColor(255, 255, 0));
    EXPECT_EQ(inptmanage::ToQColor(defaults.outOfCatalogue, window), window);
    EXPECT_EQ(inptmanage::FromQColor(QColor(166, 202, 240)), FeeColour(0xF0CAA6));
    EXPECT_EQ(inptmanage::FromQColor(QColor()), FeeColour());
    EXPECT_EQ(inptmanage::BackgroundColour(defaults, FeeBackground::ClassC, window),
              QColor(255, 255, 0));
    EXPECT_EQ(inptmanage::BackgroundColour(defaults, FeeBackground::Window, window), window);
}

class FeeColoursFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id plus a counter shared by every test in the process gives each test a
        // folder of its own, so parallel test processes and repeated tests do not share files.
        static std::atomic<int> counter{0};
        m_dir = fs::temp_directory_path() /
                ("vx_feecolours_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        fs::create_directories(m_dir);
        path = (m_dir / inptmanage::FeeColoursFileName).string();
    }
    // Removes the folder together with everything the test wrote into it.
    void TearDown() override { fs::remove_all(m_dir); }

    // Binary mode lets the exact bytes, including \r\n line ends and leading bytes, reach the file
    // unchanged.
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string Read() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string path;

private:
    fs::path m_dir;
};

void ExpectDefaults(const FeeColours& colours) {
    const FeeColours defaults;
    EXPECT_EQ(colours.classA, defaults.classA);
    EXPECT_EQ(colours.classB, defaults.classB);
    EXPECT_EQ(colours.classC, defaults.classC);
    EXPECT_EQ(colours.outOfCatalogue, defaults.outOfCatalogue);
}

// Neither an absent file nor a file whose keys sit only under another section changes any colour
// from its default.
TEST_F(FeeColoursFileTest, AMissingFileOrSectionGivesTheDefaults) {
    ExpectDefaults(inptmanage::ReadFeeColours(path));
    Write("[其他]\n甲类=255\n");
    ExpectDefaults(inptmanage::ReadFeeColours(path));
}

// An unset colour (classB after reset) is written as -2147483643 and read back as unset. Zero
// stays a real colour, and 0x0000FF is written in decimal as 255.
TEST_F(FeeColoursFileTest, ColoursSurviveARoundTripWithTheirChineseKeys) {
    FeeColours colours;
    colours.classA = 0x0000FF;
    colours.classB.reset();
    colours.classC = 0;
    colours.outOfCatalogue = 0x123456;
    inptmanage::WriteFeeColours(path, colours);
    EXPECT_EQ(Read(), "[费用明细背景色]\n甲类=255\n乙类=-2147483643\n丙类=0\n目录外自费=1193046\n");

    const FeeColours back = inptmanage::ReadFeeColours(path);
    EXPECT_EQ(back.classA, FeeColour(0x0000FF));
    EXPECT_EQ(back.classB, FeeColour());
    EXPECT_EQ(back.classC, FeeColour(0));
    EXPECT_EQ(back.outOfCatalogue, FeeColour(0x123456));
}

// Decimal, $-prefixed hex and 0x-prefixed hex are accepted, and surrounding blanks are trimmed;
// both spellings of the unset marker read back as unset. Text that does not parse, a negative
// value other than the marker, or a value above 0xFFFFFF (16777216 is one past it) leaves the
// default 15780518. The absent 乙类 key also keeps its default.
TEST_F(FeeColoursFileTest, ValuesReadInEveryStoredFormAndBadOnesFallBack) {
    const struct {
        const char* stored;
        FeeColour classA;
    } cases[] = {
        {"15780518", 0xF0CAA6}, {"$FF", 0xFF},       {"0x00ff00", 0x00FF00},
        {" 65280 ", 0x00FF00},  {"-2147483643", {}}, {"$80000005", {}},
        {"abc", 0xF0CAA6},      {"", 0xF0CAA6},      {"16777216", 0xF0CAA6},
        {"-1", 0xF0CAA6},       {"12abc", 0xF0CAA6}, {"99999999999", 0xF0CAA6},
    };
    for (const auto& c : cases) {
        Write(std::string("[费用明细背景色]\r\n甲类=") + c.stored + "\r\n");
        const FeeColours colours = inptmanage::ReadFeeColours(path);
        EXPECT_EQ(colours.classA, c.classA) << c.stored;
        EXPECT_EQ(colours.classB, FeeColours().classB) << c.stored;
    }
}

// Writing updates the section's keys in place and keeps unknown keys such as 备注. Missing keys are
// appended after the section's last key and before its blank line, using the file's \r\n line
// ends. Every other section, the leading bytes and the comment line stay as they were. The 甲类
// under [其他] is neither rewritten nor read back.
TEST_F(FeeColoursFileTest, WritingKeepsTheOtherSectionsAndKeys) {
    Write("\xEF\xBB\xBF; 工作站设置\r\n[窗口]\r\n宽度=800\r\n\r\n[费用明细背景色]\r\n"
          "乙类=255\r\n备注=保留\r\n\r\n[其他]\r\n甲类=1\r\n");
    FeeColours colours;
    colours.classB = 0x00FF00;
    inptmanage::WriteFeeColours(path, colours);
    EXPECT_EQ(Read(), "\xEF\xBB\xBF; 工作站设置\r\n[窗口]\r\n宽度=800\r\n\r\n[费用明细背景色]\r\n"
                      "乙类=65280\r\n备注=保留\r\n甲类=15780518\r\n丙类=65535\r\n"
                      "目录外自费=-2147483643\r\n\r\n[其他]\r\n甲类=1\r\n");
    const FeeColours back = inptmanage::ReadFeeColours(path);
    EXPECT_EQ(back.classA, FeeColours().classA); // not the 甲类 of [其他]
    EXPECT_EQ(back.classB, FeeColour(0x00FF00));
}

// A new section is appended after a blank line. The unterminated last line gets its line end
// first, and the file's \n style is followed.
TEST_F(FeeColoursFileTest, AMissingSectionIsAddedAfterTheLastLine) {
    Write("[窗口]\n宽度=800"); // no line end after the last line
    inptmanage::WriteFeeColours(path, FeeColours());
    EXPECT_EQ(Read(), "[窗口]\n宽度=800\n\n[费用明细背景色]\n甲类=15780518\n乙类=8421376\n"
                      "丙类=65535\n目录外自费=-2147483643\n");
}

// The target path is an existing folder, so the write cannot open it as a file and has to throw
// VxError.
TEST_F(FeeColoursFileTest, AnUnwritableFileIsAnError) {
    const std::string folder = path + ".d";
    fs::create_directories(folder + "/x");
    EXPECT_THROW(inptmanage::WriteFeeColours(folder + "/x", FeeColours()), VxError);
}

class FeeColoursPathTest : public ModuleFixture {};

// The file name is joined directly onto the host's ConfigPath, whose trailing slash is used as
// given.
TEST_F(FeeColoursPathTest, TheFileLivesInTheHostsConfigurationFolder) {
    host->pathInfo.ConfigPath = "/tmp/vx-config/";
    BindAndConnect();
    EXPECT_EQ(inptmanage::FeeColoursPath(), "/tmp/vx-config/frmVxInsurance_InptManage.ini");
}

} // namespace
} // namespace vx::test
