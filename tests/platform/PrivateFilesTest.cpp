/*
 * Checks the helpers that make folders and files private to their owner. Each test runs in a fresh
 * folder with the process umask cleared, so any mode narrower than the default must come from the
 * helpers themselves. The fixture restores the saved umask before deleting the folder.
 */
#include "text/PrivateFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {
namespace {

namespace fs = std::filesystem;

// The mode every new private file is expected to get: read and write for the owner, nothing for
// group or others.
constexpr fs::perms OwnerFile = fs::perms::owner_read | fs::perms::owner_write;

// Masking with perms::all compares only the nine permission bits, leaving out set-uid, set-gid and
// sticky bits.
fs::perms Mode(const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::all;
}

/// A fresh folder, and a umask that would let everybody read what is created.
class PrivateFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps parallel test processes from sharing, or deleting, each
        // other's folder.
        m_root = fs::temp_directory_path() / ("vx_private_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        // umask(0) returns the previous mask, which is saved so TearDown can restore it.
        m_umask = ::umask(0);
    }
    void TearDown() override {
        ::umask(m_umask);
        fs::remove_all(m_root);
    }
    fs::path m_root;

private:
    mode_t m_umask = 0;
};

TEST_F(PrivateFilesTest, NewFoldersAreTheOwnersAndExistingOnesKeepTheirMode) {
    fs::create_directories(m_root / "shared");
    // Gives the existing folder a mode that is not owner-only, so the check below shows whether
    // CreatePrivateFolders changed it.
    fs::permissions(m_root / "shared", fs::perms::owner_all | fs::perms::group_all);
    CreatePrivateFolders((m_root / "shared" / "log" / "2026").string());
    EXPECT_EQ(Mode(m_root / "shared"), fs::perms::owner_all | fs::perms::group_all);
    EXPECT_EQ(Mode(m_root / "shared" / "log"), fs::perms::owner_all);
    EXPECT_EQ(Mode(m_root / "shared" / "log" / "2026"), fs::perms::owner_all);
}

TEST_F(PrivateFilesTest, AppendedLinesGoToAFileOfTheOwnersAlone) {
    const fs::path file = m_root / "vxhost.log";
    AppendPrivateLine(file.string(), "第一行");
    AppendPrivateLine(file.string(), "second");
    EXPECT_EQ(Mode(file), OwnerFile);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "第一行\nsecond\n");
    // The parent folder does not exist, and the append raises std::system_error instead of
    // creating it.
    EXPECT_THROW(AppendPrivateLine((m_root / "missing" / "x.log").string(), "x"),
                 std::system_error);
}

TEST_F(PrivateFilesTest, CreatingAFileLeavesAnExistingOneAlone) {
    const fs::path file = m_root / "demo.db";
    EXPECT_TRUE(CreatePrivateFile(file.string()));
    EXPECT_EQ(Mode(file), OwnerFile);
    // Four bytes are written so the size check below shows whether the second create truncated the
    // file.
    std::ofstream(file) << "data";
    fs::permissions(file, OwnerFile | fs::perms::group_read);
    EXPECT_FALSE(CreatePrivateFile(file.string()));
    EXPECT_EQ(fs::file_size(file), 4u);
    EXPECT_EQ(Mode(file), OwnerFile | fs::perms::group_read);
}

} // namespace
} // namespace vx
