// The one-per-machine lock of the automatic upload against another process holding it.
#include "windows/inptmanage/MachineLock.h"

#include "errors/VxError.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace vx::inptmanage {
namespace {

// Tests the machine-wide lock against another process and within one process. Outcome turns
// Acquire into text: empty on success, otherwise what() of the thrown exception. StartHolder forks
// a child that takes the lock on the same path, reports over a pipe and then waits to be killed,
// so the parent tests while the lock is really held. TearDown kills and reaps any child and
// removes the lock file.
std::string Outcome(MachineLock& lock) {
    try {
        lock.Acquire();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

class MachineLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time off each
        // other's lock file.
        path = (std::filesystem::temp_directory_path() /
                ("vx_machine_lock_" + std::to_string(::getpid())))
                   .string();
    }
    void TearDown() override {
        // Killing and reaping the holder also releases its lock before the file is removed.
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        std::filesystem::remove(path);
    }
    /// A process that takes the lock, says so on a pipe and waits to be killed.
    void StartHolder() {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        child = ::fork();
        ASSERT_GE(child, 0);
        // In the child: it never returns into gtest but reports and then sleeps until SIGKILL.
        if (child == 0) {
            ::close(ready[0]);
            MachineLock lock(path);
            char answer = 'n';
            try {
                lock.Acquire();
                answer = 'y';
            } catch (...) {
            }
            (void)!::write(ready[1], &answer, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char answer = 0;
        ASSERT_EQ(::read(ready[0], &answer, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(answer, 'y');
    }

    std::string path;
    pid_t child = -1;
};

TEST_F(MachineLockTest, AnotherProcessHoldingItRefusesUntilItIsKilled) {
    StartHolder();
    MachineLock lock(path);
    EXPECT_EQ(Outcome(lock), "不能在同一台机器上同时开启多个自动上传任务！");
    EXPECT_FALSE(lock.Held());
    // A holder that dies without giving it back frees it all the same.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Reset so TearDown does not kill an already reaped process.
    child = -1;
    EXPECT_EQ(Outcome(lock), "");
    EXPECT_TRUE(lock.Held());
}

TEST_F(MachineLockTest, ASecondLockOfTheSameProcessIsRefusedAndReleaseFreesIt) {
    // Two lock objects on one path within one process.
    MachineLock first(path), second(path);
    EXPECT_EQ(Outcome(first), "");
    EXPECT_EQ(Outcome(second), "不能在同一台机器上同时开启多个自动上传任务！");
    first.Release();
    EXPECT_EQ(Outcome(second), "");
}

TEST_F(MachineLockTest, AFileThatCannotBeCreatedIsReported) {
    // A folder that does not exist makes creating the file fail, which gives its own message.
    MachineLock lock(path + "/no-such-folder/lock");
    EXPECT_EQ(Outcome(lock), "创建住院病人费用明细自动上传互斥对象失败！");
}

} // namespace
} // namespace vx::inptmanage
