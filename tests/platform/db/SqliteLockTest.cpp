// A SQLite database that another connection is writing: opening and statements wait their
// time-out for the lock (0 or less: as long as it takes) and give up with a time-out after it.
#include "db/Connection.h"
#include "db/Query.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace vx::db::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SqliteLock : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = fs::temp_directory_path() / ("vx_lock_" + std::to_string(::getpid()) + ".db");
        fs::remove(m_path);
        Connection setup(Text());
        setup.Execute("create table L (a int)");
    }
    void TearDown() override {
        if (m_holder.joinable())
            m_holder.join();
        fs::remove(m_path);
    }
    std::string Text() const { return "sqlite:" + m_path.string(); }

    /// Another connection takes the whole file (no reader gets in) and lets go after `hold`.
    void HoldExclusively(std::chrono::milliseconds hold) {
        auto holder = std::make_shared<Connection>(Text());
        holder->Execute("PRAGMA locking_mode = EXCLUSIVE");
        holder->Execute("insert into L values (0)"); // the first write takes the lock for good
        m_holder = std::thread([holder, hold] {
            std::this_thread::sleep_for(hold);
            holder->Close();
        });
    }

    /// Another connection writes in a transaction and commits after `hold`.
    void HoldWriting(std::chrono::milliseconds hold) {
        auto holder = std::make_shared<Connection>(Text());
        holder->BeginTransaction();
        holder->Execute("insert into L values (0)");
        m_holder = std::thread([holder, hold] {
            std::this_thread::sleep_for(hold);
            holder->Commit();
        });
    }

    fs::path m_path;
    std::thread m_holder;
};

TEST_F(SqliteLock, OpeningWaitsForALockedFile) {
    HoldExclusively(500ms);
    Connection c(Text()); // its first statement reads the schema
    EXPECT_EQ(c.Execute("insert into L values (1)"), 1);
}

struct WaitCase {
    const char* why;
    int connectionTimeout;
    std::optional<int> queryTimeout;
    bool succeeds;
};

TEST_F(SqliteLock, StatementsWaitTheirTimeOutForAWriter) {
    const WaitCase cases[] = {
        {"a time-out longer than the lock", 5, std::nullopt, true},
        {"no time-out on the connection", 0, std::nullopt, true},
        {"a negative time-out on the query beats the connection's", 1, -1, true},
        {"a time-out shorter than the lock", 1, std::nullopt, false},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.why);
        Connection waiting(Text());
        waiting.SetCommandTimeout(c.connectionTimeout);
        HoldWriting(2500ms);
        Query q(waiting, false);
        q.SetText("insert into L values (1)");
        if (c.queryTimeout)
            q.SetCommandTimeout(*c.queryTimeout);
        if (c.succeeds) {
            EXPECT_EQ(q.ExecSQL(), 1);
        } else {
            try {
                q.ExecSQL();
                ADD_FAILURE() << "did not give up";
            } catch (const DbError& e) {
                EXPECT_EQ(e.Category(), ErrorCategory::Timeout) << e.what();
            }
        }
        m_holder.join();
    }
}

} // namespace
} // namespace vx::db::testing
