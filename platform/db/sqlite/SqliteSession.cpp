#include "db/sqlite/SqliteSession.h"

#include "db/RowSet.h"
#include "db/SqlText.h"
#include "db/detail/TextUtil.h"
#include "db/detail/ValueText.h"
#include "db/sqlite/SqliteError.h"
#include "db/sqlite/SqliteStatement.h"

#include <sqlite3.h>

namespace vx::db::sqlite {

namespace {

/// Lock waits give up after the command time-out, or after this when there is none, so that
/// two connections of one thread can never wait for each other for ever.
constexpr int DefaultBusySeconds = 30;
/// How many virtual-machine steps pass between two looks at the clock.
constexpr int ProgressInterval = 1000;

std::string_view WithoutSchema(std::string_view table) {
    table = detail::TrimView(table);
    if (detail::StartsWithNoCase(table, "dbo."))
        table.remove_prefix(4);
    return table;
}

void BindValue(sqlite3_stmt* stmt, int index, const detail::BoundValue& bound) {
    const Variant& v = bound.value;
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

/// Arms the command time-out for the statements of one Execute.
class SqliteSession::Deadline {
public:
    Deadline(SqliteSession& session, int seconds) : m_session(session) {
        session.m_timedOut = false;
        if (seconds > 0)
            session.m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        sqlite3_busy_timeout(session.m_db, (seconds > 0 ? seconds : DefaultBusySeconds) * 1000);
    }
    ~Deadline() { m_session.m_deadline.reset(); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    SqliteSession& m_session;
};

SqliteSession::SqliteSession(const ConnectionString& settings, bool readOnly)
    : m_readOnly(readOnly) {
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
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(m_db, 1);
        // Opening is lazy: reading the schema tells a database from any other file.
        rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        DbError error = MakeError(m_db, rc, Phase::Open);
        Close();
        throw DbError(ErrorCategory::Connection, error.BackendCode(),
                      error.ServerMessage() + " (" + path + ")");
    }
    sqlite3_busy_timeout(m_db, DefaultBusySeconds * 1000);
    sqlite3_progress_handler(m_db, ProgressInterval, &SqliteSession::OnProgress, this);
}

void SqliteSession::Close() noexcept {
    if (m_db) {
        // close_v2 waits for statements that callers still hold before it lets go; they must
        // not call back into this object once it is gone.
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

int SqliteSession::OnProgress(void* self) noexcept {
    auto* session = static_cast<SqliteSession*>(self);
    if (session->m_deadline && std::chrono::steady_clock::now() >= *session->m_deadline) {
        session->m_timedOut = true;
        return 1;
    }
    return 0;
}

void SqliteSession::Fail(int code, Phase phase) {
    throw MakeError(m_db, code, phase, m_timedOut);
}

void SqliteSession::Bind(sqlite3_stmt* stmt, const std::vector<std::string>& names,
                         const detail::ExecuteRequest& request) {
    if (!request.bindParameters || !request.lookup)
        return;
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        if (!name || name[0] != '?')
            continue;
        const auto number = detail::ParseInteger(name + 1);
        if (!number || *number < 1 || *number > static_cast<long long>(names.size()))
            continue;
        BindValue(stmt, i, (*request.lookup)(names[*number - 1]));
    }
}

std::int64_t SqliteSession::RunToEnd(sqlite3_stmt* stmt) {
    const auto before = sqlite3_total_changes64(m_db);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        Fail(rc, Phase::Step);
    // Statements that change nothing (DDL, selects) leave the total alone; the count of the
    // statement itself leaves out what triggers did.
    return sqlite3_total_changes64(m_db) != before ? sqlite3_changes64(m_db) : 0;
}

detail::ExecuteResult SqliteSession::Execute(const detail::ExecuteRequest& request) {
    if (!m_db)
        throw DbError(ErrorCategory::Connection, "", "数据库连接已关闭");
    std::vector<std::string> names;
    const std::string text = request.bindParameters ? sql::NumberParameters(request.sql, '?', names)
                                                    : std::string(request.sql);
    Deadline deadline(*this, request.timeoutSeconds);
    detail::ExecuteResult result;
    const char* pos = text.data();
    const char* const end = text.data() + text.size();
    while (pos < end) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, pos, static_cast<int>(end - pos), &raw, &tail);
        if (rc != SQLITE_OK)
            Fail(rc, Phase::Prepare);
        StatementPtr stmt(raw);
        pos = tail;
        if (!stmt)
            continue;
        Bind(stmt.get(), names, request);
        const bool last = sql::IsBlank(std::string_view(pos, end - pos));
        if (request.wantRows && last && sqlite3_column_count(stmt.get()) > 0) {
            const int first = sqlite3_step(stmt.get());
            if (first != SQLITE_ROW && first != SQLITE_DONE)
                Fail(first, Phase::Step);
            result.rows = std::make_unique<SqliteRows>(m_db, std::move(stmt), first == SQLITE_ROW);
            break;
        }
        result.rowsAffected += RunToEnd(stmt.get());
    }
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
    if (sqlite3_bind_parameter_count(stmt.get()) > 1)
        sqlite3_bind_text(stmt.get(), 2, second.data(), static_cast<int>(second.size()),
                          SQLITE_TRANSIENT);
    const int step = sqlite3_step(stmt.get());
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        Fail(step, Phase::Step);
    return step == SQLITE_ROW;
}

bool SqliteSession::HasTable(std::string_view table) {
    if (!m_db)
        throw DbError(ErrorCategory::Connection, "", "数据库连接已关闭");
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
