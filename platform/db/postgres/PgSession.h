#pragma once
// The PostgreSQL session. Each statement of a text runs on its own with its parameters bound
// ($n); the command time-out is the session's statement_timeout; a read-only session makes
// every transaction read-only. A failure that leaves the connection broken marks the session
// lost: IsOpen() is false from then on.
#include "db/Backend.h"
#include "db/postgres/PgPrepared.h"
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
    void Connect(const ConnectionString& settings, bool readOnly);
    void SetSearchPath(const std::string& schemas);
    void EnsureOpen() const;
    void ApplyTimeout(int seconds);
    /// Runs one statement; throws DbError unless it succeeded.
    ResultPtr Run(const std::string& sql, const std::vector<EncodedParameter>& params);
    ResultPtr RunSimple(const std::string& sql) { return Run(sql, {}); }
    /// Runs a statement kept prepared, preparing it first when needed.
    ResultPtr RunPrepared(PgPrepared::Piece& piece, const std::vector<EncodedParameter>& params);
    void Check(const PGresult* result);
    /// Deallocates the server statements of texts that left the cache.
    void ReleaseUnused();
    [[noreturn]] void Fail(const PGresult* result);

    PGconn* m_conn = nullptr;
    bool m_lost = false;
    int m_sentTimeout = -1; ///< the statement_timeout in force, in seconds; -1 unknown
    bool m_timeoutSetInTransaction = false;
    UnusedStatements m_unused = std::make_shared<std::vector<std::string>>();
    std::uint64_t m_preparedCount = 0;
};

} // namespace vx::db::postgres
