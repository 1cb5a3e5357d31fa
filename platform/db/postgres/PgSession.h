#pragma once
// The PostgreSQL session. Each statement of a text runs on its own with its parameters bound
// ($n); the command time-out is the session's statement_timeout; a read-only session makes
// every transaction read-only. A failure that leaves the connection broken marks the session
// lost: IsOpen() is false from then on.
#include "db/Backend.h"
#include "db/postgres/PgStatement.h"

#include <libpq-fe.h>

namespace vx::db::postgres {

class PgSession final : public detail::SessionBackend {
public:
    PgSession(const ConnectionString& settings, bool readOnly);
    ~PgSession() override;
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    SqlDialect Dialect() const override { return SqlDialect::Postgres; }
    bool IsOpen() const override { return m_conn != nullptr && !m_lost; }
    void Close() noexcept override;

    detail::ExecuteResult Execute(const detail::ExecuteRequest& request) override;

    void Begin() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;

    bool HasTable(std::string_view table) override;
    bool HasColumn(std::string_view table, std::string_view column) override;

private:
    void Connect(const ConnectionString& settings, bool readOnly);
    void SetSearchPath(const std::string& schemas);
    void EnsureOpen() const;
    void ApplyTimeout(int seconds);
    /// Runs one statement; throws DbError unless it succeeded.
    ResultPtr Run(const std::string& sql, const std::vector<EncodedParameter>& params);
    ResultPtr RunSimple(const std::string& sql) { return Run(sql, {}); }
    [[noreturn]] void Fail(const PGresult* result);

    PGconn* m_conn = nullptr;
    bool m_lost = false;
    int m_sentTimeout = -1; ///< the statement_timeout in force, in seconds; -1 unknown
    bool m_timeoutSetInTransaction = false;
};

} // namespace vx::db::postgres
