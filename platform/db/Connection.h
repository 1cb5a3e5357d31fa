#pragma once
// A database connection: the stand-in for the ADO connection the module shares with the host.
// Opened from a connection string (or URL), it picks its backend from `Provider`: SQLite (the
// embedded default) or PostgreSQL. Queries run on it (Query); it owns the transaction state,
// the command time-out and the execute events the layer above logs through.
//
// Errors are DbError. When PostgreSQL loses the server, the failing call raises a DbError of
// category ConnectionLost and IsOpen() turns false until Reopen().
//
// A Connection must outlive the queries bound to it. Not for use from two threads at once.
#include "db/ConnectionString.h"
#include "db/DbError.h"
#include "db/Dialect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vx::db {

namespace detail {
class SessionBackend;
class StatementCache;
struct CachedStatement;
} // namespace detail

struct OpenOptions {
    /// For the second, read-only connection: every write is refused by the database.
    bool readOnly = false;
};

/// Called with the statement text as the module wrote it, before it is translated or run.
/// Texts may hold passwords: mask them (MaskSecrets) before they reach a log.
using BeforeExecuteHandler = std::function<void(const std::string& statement)>;
/// Called after every statement: `error` is null on success.
using AfterExecuteHandler = std::function<void(const std::string& statement, const DbError* error)>;

class Connection {
public:
    /// As with ADO, a command may run for 30 seconds unless told otherwise.
    static constexpr int DefaultCommandTimeout = 30;

    Connection();
    /// Opens at once; throws DbError (Connection).
    explicit Connection(std::string_view connectionText, OpenOptions options = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Accepts "Key=Value;..." and the URL forms (ConnectionString::FromText). Closes first
    /// when open. Throws DbError (Connection).
    void Open(std::string_view connectionText, OpenOptions options = {});
    /// Closes and opens again with the text and options of the last Open.
    void Reopen();
    /// Rolls back an open transaction; never throws.
    void Close() noexcept;
    bool IsOpen() const;

    /// The text given to Open, unchanged (may hold a password: see ConnectionString::Masked).
    const std::string& ConnectionText() const { return m_text; }
    const ConnectionString& Settings() const { return m_settings; }
    /// `Initial Catalog`; for SQLite without one, the file name's stem.
    std::string DatabaseName() const { return m_settings.DatabaseName(); }
    BackendKind Backend() const { return m_backend; }
    SqlDialect Dialect() const;
    bool IsReadOnly() const { return m_options.readOnly; }

    /// Seconds; 0 means no limit. Queries take this unless they set their own.
    int CommandTimeout() const { return m_commandTimeout; }
    void SetCommandTimeout(int seconds) { m_commandTimeout = seconds < 0 ? 0 : seconds; }

    /// One level only: a second BeginTransaction raises DbError, as do Commit and Rollback
    /// without a transaction.
    void BeginTransaction();
    void Commit();
    void Rollback();
    /// Also true for a transaction that a statement text began.
    bool InTransaction() const;

    void SetBeforeExecute(BeforeExecuteHandler handler) { m_before = std::move(handler); }
    void SetAfterExecute(AfterExecuteHandler handler) { m_after = std::move(handler); }

    /// Case-blind; a "dbo." prefix is ignored.
    bool HasTable(std::string_view table);
    bool HasColumn(std::string_view table, std::string_view column);

    /// Runs a text without parameters (several statements allowed); rows changed.
    std::int64_t Execute(std::string_view statements);

    // For Query.
    /// Throws DbError when not open (ConnectionLost after a lost server).
    detail::SessionBackend& Session();
    /// The text translated, numbered and prepared for this connection, kept for the next run.
    /// Throws DbError when not open or when the text cannot be translated.
    std::shared_ptr<detail::CachedStatement> Statement(const std::string& text,
                                                       bool bindParameters);
    void NotifyBefore(const std::string& statement) const;
    void NotifyAfter(const std::string& statement, const DbError* error) const;

private:
    std::string m_text;
    ConnectionString m_settings;
    OpenOptions m_options;
    BackendKind m_backend = BackendKind::Sqlite;
    int m_commandTimeout = DefaultCommandTimeout;
    std::unique_ptr<detail::StatementCache> m_statements;
    std::unique_ptr<detail::SessionBackend> m_session;
    bool m_wasOpened = false;
    BeforeExecuteHandler m_before;
    AfterExecuteHandler m_after;
};

/// Begins a transaction; rolls it back on destruction unless Commit() was called.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();
    void Rollback();
    bool IsActive() const { return m_active; }

private:
    Connection& m_connection;
    bool m_active = true;
};

/// Runs `work` inside the connection's open transaction, or in one of its own that commits when
/// `work` returns and rolls back when it throws.
template <class Work> void InTransaction(Connection& connection, Work&& work) {
    if (connection.InTransaction()) {
        work();
        return;
    }
    Transaction transaction(connection);
    work();
    transaction.Commit();
}

} // namespace vx::db
