/*
 * Runs statements against one SQLite database file. Open sets up the connection with extended
 * codes, a busy handler and a progress handler. Execute walks a prepared text one statement at a
 * time, binding the same values to each and summing the changed rows, and returns a cursor for the
 * last statement when rows are wanted. A Deadline set for each Execute drives both handlers:
 * OnProgress interrupts a statement past the deadline and OnBusy gives up lock waits.
 * SqlitePrepared keeps the compiled statement of a single-statement text between runs through a
 * shared slot.
 */
#include "db/sqlite/SqliteSession.h"

#include "db/RowSet.h"
#include "db/SqlText.h"
#include "db/detail/TextUtil.h"
#include "db/detail/ValueText.h"
#include "db/sqlite/SqliteError.h"
#include "db/sqlite/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>

namespace vx::db::sqlite {

namespace {

/// How many virtual-machine steps pass between two looks at the clock.
constexpr int ProgressInterval = 1000;
/// The longest pause between two looks at a lock held by another connection.
constexpr int LongestLockPauseMs = 100;

// Drops surrounding blanks and a "dbo." owner prefix in any letter case, so " DBO.Orders " looks
// up "Orders".
std::string_view WithoutSchema(std::string_view table) {
    table = detail::TrimView(table);
    if (detail::StartsWithNoCase(table, "dbo."))
        table.remove_prefix(4);
    return table;
}

void BindValue(sqlite3_stmt* stmt, int index, const detail::BoundValue& bound) {
    const Variant& v = bound.Value();
    switch (v.Type()) {
    case VariantType::Null:
        sqlite3_bind_null(stmt, index);
        break;
    case VariantType::Bool:
        sqlite3_bind_int(stmt, index, std::get<bool>(v.Raw()) ? 1 : 0);
        break;
    case VariantType::Int:
        sqlite3_bind_int(stmt, index, std::get<std::int32_t>(v.Raw()));
        break;
    case VariantType::Int64:
        sqlite3_bind_int64(stmt, index, std::get<std::int64_t>(v.Raw()));
        break;
    case VariantType::Double:
        sqlite3_bind_double(stmt, index, std::get<double>(v.Raw()));
        break;
    case VariantType::Currency: {
        // The same number a literal in the text would give, so both compare equal.
        const Currency c = std::get<Currency>(v.Raw());
        // Whole amounts bind as integers and all others as doubles: 12 binds as the integer 12 and
        // 12.5 as the double 12.5, matching how SQLite stores those literals.
        if (c.Scaled() % Currency::Scale == 0)
            sqlite3_bind_int64(stmt, index, c.Scaled() / Currency::Scale);
        else
            sqlite3_bind_double(stmt, index, c.ToDouble());
        break;
    }
    case VariantType::DateTime: {
        const DateTime& t = std::get<DateTime>(v.Raw());
        const std::string text = bound.type == FieldType::Date   ? detail::DateTimeText(t, true)
                                 : bound.type == FieldType::Time ? detail::TimeText(t)
                                                                 : detail::DateTimeText(t);
        // SQLITE_TRANSIENT makes SQLite copy the text, because the local string is destroyed at
        // the end of this case.
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    case VariantType::Text: {
        const auto& text = std::get<std::string>(v.Raw());
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    case VariantType::Bytes: {
        const auto& bytes = std::get<Bytes>(v.Raw());
        // An empty vector's data pointer may be null, and binding it would store NULL; a
        // zero-length blob keeps the value an empty blob.
        if (bytes.empty())
            sqlite3_bind_zeroblob(stmt, index, 0);
        else
            sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT);
        break;
    }
    }
}

} // namespace

/// A text numbered for SQLite (?N, one numbering for all its statements). A text of one
/// statement keeps that statement prepared between runs.
class SqlitePrepared final : public detail::PreparedText {
public:
    // With parameter binding on, NumberParameters rewrites the text into ?N form; otherwise the
    // text is kept as given. Each prepared text gets its own slot for its idle statement.
    SqlitePrepared(std::string_view sql, bool bindParameters)
        : m_text(bindParameters ? sql::NumberParameters(sql, '?', m_names) : std::string(sql)),
          m_slot(std::make_shared<StatementSlot>()) {}
    // The slot is shared with statements that callers still hold, so it outlives this object; here
    // it is marked closed and its idle statement is finalized.
    ~SqlitePrepared() override {
        m_slot->open = false;
        if (m_slot->idle)
            sqlite3_finalize(m_slot->idle);
        m_slot->idle = nullptr;
    }
    SqlitePrepared(const SqlitePrepared&) = delete;
    SqlitePrepared& operator=(const SqlitePrepared&) = delete;

    const std::string& Text() const { return m_text; }
    /// Known after the first run on the database `db`.
    bool IsSingle(sqlite3* db) const { return m_db == db && m_single; }
    // Records, per database handle, whether the text is one statement, so a text run on another
    // handle is examined again.
    void SetShape(sqlite3* db, bool single) {
        m_db = db;
        m_single = single;
    }
    /// The kept statement, if no one is using it.
    StatementPtr TakeIdle() {
        sqlite3_stmt* stmt = m_slot->idle;
        m_slot->idle = nullptr;
        // An empty slot gives a null pointer, which tells NextStatement to prepare the text
        // afresh.
        return Adopt(stmt);
    }
    // The deleter carries the slot, which ties the statement to this text.
    StatementPtr Adopt(sqlite3_stmt* stmt) { return StatementPtr(stmt, StatementDeleter{m_slot}); }

private:
    std::string m_text;
    std::shared_ptr<StatementSlot> m_slot;
    sqlite3* m_db = nullptr;
    bool m_single = false;
};

/// Arms the command time-out for the statements of one Execute; lock waits get the same time.
class SqliteSession::Deadline {
public:
    // Resets the time-out flag and makes the command time-out the lock-wait bound as well; with 0
    // or less no deadline is set, and OnBusy then waits for a lock as long as it is held.
    Deadline(SqliteSession& session, int seconds) : m_session(session) {
        session.m_timedOut = false;
        session.m_lockWaitSeconds = seconds;
        if (seconds > 0)
            session.m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    }
    // Clearing the deadline on any exit, including a throw, keeps a stale deadline from
    // interrupting later work outside Execute; m_lockWaitSeconds stays as set.
    ~Deadline() { m_session.m_deadline.reset(); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    SqliteSession& m_session;
};

SqliteSession::SqliteSession(const ConnectionString& settings, bool readOnly, int lockWaitSeconds)
    : m_lockWaitSeconds(lockWaitSeconds), m_readOnly(readOnly) {
    // Only the Data Source key is read, and a blank path is refused before any file is touched.
    const std::string path(detail::TrimView(settings.Get("Data Source")));
    if (path.empty())
        throw DbError(ErrorCategory::Connection, "", "连接字符串中没有指定数据库文件(Data Source)");
    Open(path, readOnly);
}

SqliteSession::~SqliteSession() {
    Close();
}

void SqliteSession::Open(const std::string& path, bool readOnly) {
    // A connection belongs to one thread (the user interface's): no per-call locking.
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_NOMUTEX;
    // sqlite3_open_v2 usually leaves a handle even when it fails, so the error path below reads
    // its message and then closes it.
    int rc = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(m_db, 1);
        // Before the first statement: a database another connection is writing must be waited
        // for, not reported as locked.
        sqlite3_busy_handler(m_db, &SqliteSession::OnBusy, this);
        // Opening is lazy: reading the schema tells a database from any other file.
        rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    // SQLite leaves foreign keys off on each new connection, so every connection turns them on
    // here.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        DbError error = MakeError(m_db, rc, Phase::Open);
        Close();
        // Whatever the primary code, a failed open is reported as a Connection error carrying the
        // cause text and the path.
        throw DbError(ErrorCategory::Connection, error.BackendCode(),
                      OpenFailureCause(error) + " (" + path + ")");
    }
    // The handler is checked every ProgressInterval virtual-machine steps and does nothing while
    // no deadline is set.
    sqlite3_progress_handler(m_db, ProgressInterval, &SqliteSession::OnProgress, this);
}

int SqliteSession::OnBusy(void* self, int attempt) noexcept {
    auto* session = static_cast<SqliteSession*>(self);
    const auto now = std::chrono::steady_clock::now();
    // Attempt 0 starts a new wait, so the lock-wait time counts from the first busy report of each
    // wait.
    if (attempt == 0)
        session->m_lockWaitStart = now;
    if (session->m_deadline && now >= *session->m_deadline)
        return 0;
    // A time-out of 0 or less waits for the lock as long as it takes.
    if (session->m_lockWaitSeconds > 0 &&
        now - session->m_lockWaitStart >= std::chrono::seconds(session->m_lockWaitSeconds))
        return 0;
    // The pause grows by 5 ms per attempt up to LongestLockPauseMs: 1 ms, then 6 and 11 ms, and
    // 100 ms from attempt 20 on. Returning 1 asks SQLite to retry, while 0 makes it report
    // SQLITE_BUSY.
    sqlite3_sleep(std::min(1 + attempt * 5, LongestLockPauseMs));
    return 1;
}

void SqliteSession::Close() noexcept {
    if (m_db) {
        // close_v2 waits for statements that callers still hold before it lets go; they must
        // not call back into this object once it is gone.
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        sqlite3_busy_handler(m_db, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

int SqliteSession::OnProgress(void* self) noexcept {
    auto* session = static_cast<SqliteSession*>(self);
    if (session->m_deadline && std::chrono::steady_clock::now() >= *session->m_deadline) {
        // The flag lets MakeError tell this interrupt from others and report it as a time-out; the
        // nonzero return makes SQLite stop the statement with SQLITE_INTERRUPT.
        session->m_timedOut = true;
        return 1;
    }
    return 0;
}

void SqliteSession::Fail(int code, Phase phase) {
    throw MakeError(m_db, code, phase, m_timedOut);
}

void SqliteSession::Bind(sqlite3_stmt* stmt, std::span<const detail::BoundValue> values) {
    if (values.empty())
        return;
    const int count = sqlite3_bind_parameter_count(stmt);
    if (count == static_cast<int>(values.size())) {
        // Only ?1..?n: the index is the number, no need to ask for names.
        for (int i = 1; i <= count; ++i)
            BindValue(stmt, i, values[i - 1]);
        return;
    }
    // One statement of several, or other parameter forms in the text: by name.
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        if (!name || name[0] != '?')
            continue;
        const auto number = detail::ParseInteger(name + 1);
        if (!number || *number < 1 || *number > static_cast<long long>(values.size()))
            continue;
        BindValue(stmt, i, values[*number - 1]);
    }
}

std::int64_t SqliteSession::RunToEnd(sqlite3_stmt* stmt) {
    const auto before = sqlite3_total_changes64(m_db);
    int rc;
    // Rows of a statement run here are stepped through and discarded.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        Fail(rc, Phase::Step);
    // Statements that change nothing (DDL, selects) leave the total alone; the count of the
    // statement itself leaves out what triggers did.
    return sqlite3_total_changes64(m_db) != before ? sqlite3_changes64(m_db) : 0;
}

std::unique_ptr<detail::PreparedText> SqliteSession::Prepare(std::string_view sql,
                                                             bool bindParameters) {
    return std::make_unique<SqlitePrepared>(sql, bindParameters);
}

StatementPtr SqliteSession::NextStatement(SqlitePrepared& text, const char*& pos, const char* end,
                                          bool first) {
    // Reuse applies only to the first statement of a text already known to be single on this
    // connection; pos jumps to end because nothing follows it.
    if (first && text.IsSingle(m_db)) {
        if (StatementPtr idle = text.TakeIdle()) {
            pos = end;
            return idle;
        }
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    // A piece holding only blanks or comments prepares to a null statement with SQLITE_OK; tail
    // points just past the statement that was compiled.
    const int rc = sqlite3_prepare_v2(m_db, pos, static_cast<int>(end - pos), &raw, &tail);
    if (rc != SQLITE_OK)
        Fail(rc, Phase::Prepare);
    pos = tail;
    if (raw && first) {
        // The text counts as single when only blanks follow its first real statement, and only
        // then is the statement tied to the slot for reuse.
        text.SetShape(m_db, sql::IsBlank(std::string_view(pos, end - pos)));
        if (text.IsSingle(m_db))
            return text.Adopt(raw);
    }
    return StatementPtr(raw);
}

detail::ExecuteResult SqliteSession::Execute(detail::PreparedText& prepared,
                                             const detail::ExecuteRequest& request) {
    if (!m_db)
        throw DbError(ErrorCategory::Connection, "", "数据库连接已关闭");
    auto& text = static_cast<SqlitePrepared&>(prepared);
    // The Deadline lives until Execute returns or throws, so it covers every statement of the
    // text.
    Deadline deadline(*this, request.timeoutSeconds);
    detail::ExecuteResult result;
    const char* pos = text.Text().data();
    const char* const end = pos + text.Text().size();
    bool first = true;
    while (pos < end) {
        StatementPtr stmt = NextStatement(text, pos, end, first);
        // A blank piece yields no statement, and pos has already moved past it, so the loop goes
        // on.
        if (!stmt)
            continue;
        // first stays true until a real statement comes, so leading blanks do not prevent the
        // single-statement check.
        first = false;
        // Every statement of the text gets the whole value list, because all of them share one
        // numbering.
        Bind(stmt.get(), request.values);
        const bool last = pos == end || sql::IsBlank(std::string_view(pos, end - pos));
        // Only the last statement can return rows, and only if it has result columns. One step is
        // taken here so that errors surface now, and SqliteRows is told whether a first row is
        // waiting. Earlier selects run to the end and their rows are dropped.
        if (request.wantRows && last && sqlite3_column_count(stmt.get()) > 0) {
            const int step = sqlite3_step(stmt.get());
            if (step != SQLITE_ROW && step != SQLITE_DONE)
                Fail(step, Phase::Step);
            result.rows = std::make_unique<SqliteRows>(m_db, std::move(stmt), step == SQLITE_ROW);
            break;
        }
        result.rowsAffected += RunToEnd(stmt.get());
    }
    // A caller that wants rows always gets a row source, which is empty when no statement produced
    // columns.
    if (request.wantRows && !result.rows)
        result.rows = std::make_unique<RowSet>();
    return result;
}

void SqliteSession::RunSimple(const char* sql) {
    if (!m_db)
        throw DbError(ErrorCategory::Connection, "", "数据库连接已关闭");
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc, Phase::Step);
}

// A read-only connection cannot take the write lock, so it starts a deferred transaction.
void SqliteSession::Begin() {
    // Taking the write lock at once avoids a deadlock when two writers upgrade later.
    RunSimple(m_readOnly ? "BEGIN DEFERRED" : "BEGIN IMMEDIATE");
}

void SqliteSession::Commit() {
    RunSimple("COMMIT");
}

void SqliteSession::Rollback() {
    RunSimple("ROLLBACK");
}

bool SqliteSession::InTransaction() const {
    // Autocommit is off exactly while a transaction is open, and a closed session is never in one.
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

bool SqliteSession::Exists(const char* sql, std::string_view first, std::string_view second) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc, Phase::Prepare);
    StatementPtr stmt(raw);
    sqlite3_bind_text(stmt.get(), 1, first.data(), static_cast<int>(first.size()),
                      SQLITE_TRANSIENT);
    // The table query uses ?1 twice but has only one parameter, so the second value is bound only
    // where the statement asks for it.
    if (sqlite3_bind_parameter_count(stmt.get()) > 1)
        sqlite3_bind_text(stmt.get(), 2, second.data(), static_cast<int>(second.size()),
                          SQLITE_TRANSIENT);
    const int step = sqlite3_step(stmt.get());
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        Fail(step, Phase::Step);
    // Any returned row means a match; SQLITE_DONE means there is none.
    return step == SQLITE_ROW;
}

bool SqliteSession::HasTable(std::string_view table) {
    if (!m_db)
        throw DbError(ErrorCategory::Connection, "", "数据库连接已关闭");
    // Both the main and the temporary schema are searched, case-insensitively, because temporary
    // tables and views are not listed in sqlite_master.
    return Exists("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') "
                  "AND name = ?1 COLLATE NOCASE "
                  "UNION ALL SELECT 1 FROM sqlite_temp_master WHERE type IN ('table', 'view') "
                  "AND name = ?1 COLLATE NOCASE",
                  WithoutSchema(table));
}

bool SqliteSession::HasColumn(std::string_view table, std::string_view column) {
    if (!m_db)
        throw DbError(ErrorCategory::Connection, "", "数据库连接已关闭");
    return Exists("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE",
                  WithoutSchema(table), detail::TrimView(column));
}

} // namespace vx::db::sqlite
