/*
 * Tests the daily log writer against a temporary folder tree. It covers one file per calendar day
 * named by date, and lines made of the module file name, the time and the event text. It also
 * covers owner-only permissions, a fallback from the program folder to the work folder, and write
 * failures that go to the host log instead of being thrown. LogWriterTest points the host's
 * BinPath and WorkPath into the tree before binding. WriterAt injects a clock, so each test sets
 * the time by assigning to a local DateTime.
 */
#include "module/ModuleFixture.h"

#include "records/RecordServices.h"
#include "services/TLogWriter.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Reads the file as raw bytes, one line at a time. A missing file gives an empty vector, so a
// wrong path shows up as a mismatch rather than a crash.
std::vector<std::string> ReadLines(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

/// A bound module whose host folders live in a fresh temporary tree; the clock is settable.
class LogWriterTest : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        // The process id keeps concurrent test processes apart, and remove_all clears anything an
        // earlier run with the same id left behind.
        m_root = fs::temp_directory_path() / ("vx_silog_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "bin");
        fs::create_directories(m_root / "work");
        // Both paths end in a slash, which matches the trailing slash that LogFolder returns in
        // the fallback test.
        host->pathInfo.BinPath = (m_root / "bin").string() + "/";
        host->pathInfo.WorkPath = (m_root / "work").string() + "/";
        BindAndConnect();
        // Drops any writer made so far, so that the next LogWriter() call starts from the folders
        // set above.
        DestroyLogWriter();
    }
    void TearDown() override {
        DestroyLogWriter();
        fs::remove_all(m_root);
        ModuleFixture::TearDown();
    }
    TLogWriter& WriterAt(DateTime* clock) {
        TLogWriter& writer = LogWriter();
        // The lambda captures the pointer, not the value, so each later assignment to the test's
        // DateTime moves the writer's clock.
        writer.SetClock([clock] { return *clock; });
        return writer;
    }

    std::string ModuleName() const {
        // Every log line begins with the module's bare file name, so the expected lines are built
        // from this same value.
        return fs::path(bridge->ModuleFileName()).filename().string();
    }

    fs::path m_root;
};

TEST_F(LogWriterTest, EventsOfOneDayShareAFileAndMidnightStartsANewOne) {
    // Two seconds before midnight: the first two events land in 2026-03-09.txt, and the write at
    // 00:00:01 opens 2026-03-10.txt.
    DateTime now = DateTime::FromParts(2026, 3, 9, 23, 59, 58);
    TLogWriter& writer = WriterAt(&now);
    // WriteEvent formats a line as module, time, then (first)[second]:third. Write leaves out the
    // parentheses and brackets.
    writer.WriteEvent("上传", "明细", "共 3 条");
    now = DateTime::FromParts(2026, 3, 9, 23, 59, 59);
    writer.WriteEvent("src", "2", "done");
    now = DateTime::FromParts(2026, 3, 10, 0, 0, 1);
    writer.Write("next day");

    const std::string module = ModuleName();
    // SIlog is created under BinPath, which is writable in this test.
    const fs::path folder = m_root / "bin" / "SIlog";
    EXPECT_EQ(ReadLines((folder / "2026-03-09.txt").string()),
              (std::vector<std::string>{module + " 23:59:58 (上传)[明细]:共 3 条",
                                        module + " 23:59:59 (src)[2]:done"}));
    EXPECT_EQ(ReadLines((folder / "2026-03-10.txt").string()),
              std::vector<std::string>{module + " 00:00:01 next day"});
}

TEST_F(LogWriterTest, TheLogIsReadableByItsOwnerOnly) {
    DateTime now = DateTime::FromParts(2026, 3, 9, 8, 0, 0);
    // With umask 0 nothing is masked, so the modes checked below can only come from the writer
    // itself.
    const mode_t previous = ::umask(0); // whatever the session allows, the log stays private
    WriterAt(&now).WriteEvent("结算", "门诊", "王建国 426.00");
    ::umask(previous);
    const fs::path folder = m_root / "bin" / "SIlog";
    // Expects the folder to be 0700 and the file 0600. Masking with perms::all drops the bits
    // outside the 0777 range.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder / "2026-03-09.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(LogWriterTest, AProgramFolderThatTakesNoLogSendsItToTheWorkFolder) {
    // A plain file in the way works for every user, root included, unlike permissions.
    std::ofstream((m_root / "readonly").string()) << "x";
    // Putting BinPath beneath a regular file makes it impossible to create the SIlog folder there.
    host->pathInfo.BinPath = (m_root / "readonly" / "bin").string() + "/";
    // The fallback is the SIlog subfolder of the work folder, again with a trailing slash.
    EXPECT_EQ(LogWriter().LogFolder(), (m_root / "work" / "SIlog").string() + "/");
    DateTime now = DateTime::FromParts(2026, 1, 2, 8, 0, 0);
    WriterAt(&now).Write("x");
    EXPECT_EQ(ReadLines((m_root / "work" / "SIlog" / "2026-01-02.txt").string()),
              std::vector<std::string>{ModuleName() + " 08:00:00 x"});
}

TEST_F(LogWriterTest, AFailedWriteGoesToTheHostLogInsteadOfTheCaller) {
    // A plain file where the folder should be: neither the folder nor the log can be made.
    std::ofstream((m_root / "blocked").string()) << "x";
    // Built directly with a module name and a folder path that is a regular file, so neither the
    // folder nor the log can be created.
    TLogWriter writer("libVXInsurance.so", (m_root / "blocked").string());
    EXPECT_NO_THROW(writer.Write("lost line"));
    ASSERT_FALSE(host->Library().log.empty());
    const auto& entry = host->Library().log.back();
    // The failure is recorded at level 5, and its text names the blocked path.
    EXPECT_EQ(entry.level, 5);
    EXPECT_NE(entry.text.find("blocked"), std::string::npos) << entry.text;
}

TEST_F(LogWriterTest, ExchangeRecordsLogToTheHostAndToTheModulesDailyLog) {
    DateTime now = DateTime::FromParts(2026, 3, 9, 8, 0, 0);
    // Called only for its clock; the line written below through the records service carries this
    // 08:00:00 time.
    WriterAt(&now);
    core::IRecordServices& records = core::RecordServices();
    // WriteLog goes to the host log, which HasLog checks. It adds nothing to the daily file, which
    // holds only the WriteModuleLog line.
    records.WriteLog(0, "医保公共程序", "VAE01=5", "InptRegInfo1");
    records.WriteModuleLog("TInptCheckoutParam创建表结束 FieldCount=13");
    EXPECT_TRUE(host->Library().HasLog(0, "InptRegInfo1"));
    EXPECT_EQ(ReadLines((m_root / "bin" / "SIlog" / "2026-03-09.txt").string()),
              std::vector<std::string>{ModuleName() +
                                       " 08:00:00 TInptCheckoutParam创建表结束 FieldCount=13"});
}

TEST_F(LogWriterTest, PrefixAndFolderMakeTheFileName) {
    // The folder is given without a trailing slash, yet FileNameFor inserts one. The prefix comes
    // before the date, and ModuleFileName drops the leading directories.
    TLogWriter writer("/opt/vx/libVXInsurance.so", "/var/log/x", "up_");
    EXPECT_EQ(writer.ModuleFileName(), "libVXInsurance.so");
    EXPECT_EQ(writer.FileNameFor(DateTime::FromParts(2026, 12, 1, 9, 5, 0)),
              "/var/log/x/up_2026-12-01.txt");
}

} // namespace
} // namespace vx::test
