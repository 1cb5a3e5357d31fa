#pragma once
// The SQLite session: one database file, opened read-write (created when missing) or
// read-only. The command time-out is a progress handler that interrupts a statement running
// past its deadline; lock waits give up after the same time (0 or less: no time-out, a lock is
// waited for as long as it is held).
//
// Stored forms: money is kept as SQLite's own number (money and decimal columns have NUMERIC
// affinity, so an amount is an integer or a double) and read back rounded to four decimals,
// which restores the exact amount for up to 15 significant digits, also for sums; a scaled
// integer or a text would break the amounts and comparisons that statement texts write as
// literals. Times are texts "YYYY-MM-DD HH:MM:SS[.mmm]" (dates "YYYY-MM-DD" when the parameter
// is declared as a date), so that they sort and compare as times. Booleans are 1 and 0.
#include "db/Backend.h"
#include "db/sqlite/SqliteError.h"
#include "db/sqlite/SqliteStatement.h"

#include <chrono>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace vx::db::sqlite {

class SqlitePrepared;

class SqliteSession final : public detail::SessionBackend {
public:
    /// `lockWaitSeconds` bounds lock waits until the first Execute sets the command time-out.
    SqliteSession(const ConnectionString& settings, bool readOnly, int lockWaitSeconds);
    ~SqliteSession() override;
    SqliteSession(const SqliteSession&) = delete;
    SqliteSession& operator=(const SqliteSession&) = delete;

    SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
    bool IsOpen() const override { return m_db != nullptr; }
    void Close() noexcept override;

    std::unique_ptr<detail::PreparedText> Prepare(std::string_view sql,
                                                  bool bindParameters) override;
    detail::ExecuteResult Execute(detail::PreparedText& text,
                                  const detail::ExecuteRequest& request) override;

    void Begin() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;

    bool HasTable(std::string_view table) override;
    bool HasColumn(std::string_view table, std::string_view column) override;

private:
    class Deadline;
    static int OnProgress(void* self) noexcept;
    static int OnBusy(void* self, int attempt) noexcept;

    void Open(const std::string& path, bool readOnly);
    void RunSimple(const char* sql);
    /// The next statement of the text from `pos` (null for a blank piece); `pos` moves on.
    StatementPtr NextStatement(SqlitePrepared& text, const char*& pos, const char* end, bool first);
    void Bind(sqlite3_stmt* stmt, std::span<const detail::BoundValue> values);
    /// Steps to the end; returns the rows it inserted, updated or deleted.
    std::int64_t RunToEnd(sqlite3_stmt* stmt);
    bool Exists(const char* sql, std::string_view first, std::string_view second = {});
    [[noreturn]] void Fail(int code, Phase phase);

    sqlite3* m_db = nullptr;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    std::chrono::steady_clock::time_point m_lockWaitStart;
    int m_lockWaitSeconds = 0;
    bool m_timedOut = false;
    bool m_readOnly = false;
};

} // namespace vx::db::sqlite
