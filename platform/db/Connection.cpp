#include "db/Connection.h"

#include "db/Backend.h"
#include "db/Procedures.h"
#include "db/Query.h"
#include "db/StatementCache.h"

namespace vx::db {

Connection::Connection() : m_statements(std::make_unique<detail::StatementCache>()) {}

Connection::Connection(std::string_view connectionText, OpenOptions options)
    : m_statements(std::make_unique<detail::StatementCache>()) {
    Open(connectionText, options);
}

Connection::~Connection() {
    Close();
}

void Connection::Open(std::string_view connectionText, OpenOptions options) {
    Close();
    ConnectionString settings = ConnectionString::FromText(connectionText);
    const BackendKind backend = settings.Backend();
    // Remembered before opening, so that Reopen() retries this text after a failure.
    m_text = std::string(connectionText);
    m_settings = std::move(settings);
    m_options = options;
    m_backend = backend;
    m_wasOpened = true;
    m_session = backend == BackendKind::Sqlite
                    ? detail::OpenSqliteSession(m_settings, options.readOnly, m_commandTimeout)
                    : detail::OpenPostgresSession(m_settings, options.readOnly);
}

void Connection::Reopen() {
    if (!m_wasOpened)
        throw DbError(ErrorCategory::Connection, "", "没有可以重新打开的连接");
    const std::string text = m_text;
    Open(text, m_options);
}

void Connection::Close() noexcept {
    m_statements->Clear();
    if (!m_session)
        return;
    try {
        if (m_session->IsOpen() && m_session->InTransaction())
            m_session->Rollback();
    } catch (...) {
        // Closing discards the transaction anyway.
    }
    m_session->Close();
    m_session.reset();
}

bool Connection::IsOpen() const {
    return m_session && m_session->IsOpen();
}

SqlDialect Connection::Dialect() const {
    return m_backend == BackendKind::Sqlite ? SqlDialect::Sqlite : SqlDialect::Postgres;
}

detail::SessionBackend& Connection::Session() {
    if (!m_session)
        throw DbError(ErrorCategory::Connection, "", "数据库未连接");
    if (!m_session->IsOpen())
        throw DbError(ErrorCategory::ConnectionLost, "", "与数据库服务器的连接已断开，请重新连接");
    return *m_session;
}

std::shared_ptr<detail::CachedStatement> Connection::Statement(const std::string& text,
                                                               bool bindParameters) {
    detail::SessionBackend& session = Session();
    const ProcedureRegistry& registry = ProcedureRegistry::Global();
    return m_statements->Get(text, bindParameters, registry.ScalarGeneration(), [&] {
        const auto isScalar = [&registry](std::string_view name) {
            return registry.HasScalar(name);
        };
        auto entry = std::make_shared<detail::CachedStatement>();
        entry->plan = TranslateStatement(text, session.Dialect(), isScalar);
        if (entry->plan.kind == StatementPlan::Kind::Sql)
            entry->prepared = session.Prepare(entry->plan.sql, bindParameters);
        return entry;
    });
}

void Connection::BeginTransaction() {
    auto& session = Session();
    if (session.InTransaction())
        throw DbError(ErrorCategory::Other, "", "已经有一个进行中的事务");
    session.Begin();
}

void Connection::Commit() {
    auto& session = Session();
    if (!session.InTransaction())
        throw DbError(ErrorCategory::Other, "", "没有进行中的事务可以提交");
    session.Commit();
}

void Connection::Rollback() {
    auto& session = Session();
    if (!session.InTransaction())
        throw DbError(ErrorCategory::Other, "", "没有进行中的事务可以回滚");
    session.Rollback();
}

bool Connection::InTransaction() const {
    return IsOpen() && m_session->InTransaction();
}

bool Connection::HasTable(std::string_view table) {
    return Session().HasTable(table);
}

bool Connection::HasColumn(std::string_view table, std::string_view column) {
    return Session().HasColumn(table, column);
}

std::int64_t Connection::Execute(std::string_view statements) {
    Query query(*this, false);
    query.SetText(std::string(statements));
    return query.ExecSQL();
}

void Connection::NotifyBefore(const std::string& statement) const {
    if (m_before)
        m_before(statement);
}

void Connection::NotifyAfter(const std::string& statement, const DbError* error) const {
    if (m_after)
        m_after(statement, error);
}

Transaction::Transaction(Connection& connection) : m_connection(connection) {
    m_connection.BeginTransaction();
}

Transaction::~Transaction() {
    if (!m_active)
        return;
    try {
        if (m_connection.InTransaction())
            m_connection.Rollback();
    } catch (...) {
        // A destructor must not throw; a lost connection has rolled back already.
    }
}

void Transaction::Commit() {
    if (!m_active)
        throw DbError(ErrorCategory::Other, "", "事务已经结束");
    m_connection.Commit(); // a failed commit leaves the guard to roll back
    m_active = false;
}

void Transaction::Rollback() {
    if (!m_active)
        throw DbError(ErrorCategory::Other, "", "事务已经结束");
    m_connection.Rollback();
    m_active = false;
}

} // namespace vx::db
