/*
 * Runs SQL on a PostgreSQL server through libpq. Connect builds the keyword list from the
 * connection settings and fixes the session's output formats. Execute then checks the parameter
 * count, brings statement_timeout up to date, deallocates statements the cache dropped, and runs
 * each piece either directly or as a named server statement through RunPrepared. Statement
 * failures go through Fail, which throws DbError and marks the session lost when the connection
 * broke; EnsureOpen then refuses further work. m_unused is shared with the PgPrepared texts, which
 * only add names to it.
 */
#include "db/postgres/PgSession.h"

#include "db/RowSet.h"
#include "db/SqlText.h"
#include "db/detail/TextUtil.h"
#include "db/postgres/PgError.h"

#include <algorithm>
#include <cstring>

namespace vx::db::postgres {

namespace {

/// Session settings the value readers rely on, whatever the server's defaults are.
constexpr const char* SessionOptions =
    "-c DateStyle=ISO,YMD -c IntervalStyle=postgres -c extra_float_digits=1 "
    "-c bytea_output=hex -c standard_conforming_strings=on";

// Installed as the notice processor, so server notices are discarded rather than printed by libpq.
void IgnoreNotice(void*, const char*) {}

std::string TrimmedText(const char* text) {
    return text ? std::string(detail::TrimView(text)) : std::string();
}

// Only a "dbo." prefix, in any case, is removed; other qualified names reach the catalog queries
// as they stand.
std::string_view WithoutSchema(std::string_view table) {
    table = detail::TrimView(table);
    if (detail::StartsWithNoCase(table, "dbo."))
        table.remove_prefix(4);
    return table;
}

// The command tag starts with the verb, e.g. "UPDATE 3". SELECT tags are not counted, so returned
// rows never add to rowsAffected.
bool CountsRows(const PGresult* result) {
    const char* status = PQcmdStatus(const_cast<PGresult*>(result));
    for (const char* verb : {"INSERT", "UPDATE", "DELETE", "MERGE"}) {
        if (std::strncmp(status, verb, std::strlen(verb)) == 0)
            return true;
    }
    return false;
}

bool Succeeded(const PGresult* result) {
    // A null result, which libpq gives when it could not produce one, is treated as a fatal error.
    // An empty query, such as a piece holding only a comment, counts as success.
    const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
}

std::string SqlState(const PGresult* result) {
    return result ? TrimmedText(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : std::string();
}

/// The parameters as libpq takes them; points into `params`, which must outlive it.
struct ParameterArrays {
    // Nulls are passed as null pointers. Format 1 marks binary values and 0 marks text.
    explicit ParameterArrays(const std::vector<EncodedParameter>& params) {
        types.reserve(params.size());
        values.reserve(params.size());
        lengths.reserve(params.size());
        formats.reserve(params.size());
        for (const auto& p : params) {
            types.push_back(p.type);
            values.push_back(p.isNull ? nullptr : p.data.data());
            lengths.push_back(static_cast<int>(p.data.size()));
            formats.push_back(p.binary ? 1 : 0);
        }
    }
    std::vector<Oid> types;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
};

EncodedParameter TextParameter(std::string_view text) {
    EncodedParameter p;
    p.type = 25; // text
    p.data = std::string(text);
    return p;
}

} // namespace

PgSession::PgSession(const ConnectionString& settings, bool readOnly) {
    Connect(settings, readOnly);
}

PgSession::~PgSession() {
    Close();
}

void PgSession::Connect(const ConnectionString& settings, bool readOnly) {
    // Read-only sessions add default_transaction_read_only, so every transaction they begin
    // refuses writes.
    std::string options = SessionOptions;
    if (readOnly)
        options += " -c default_transaction_read_only=on";
    const std::string host = settings.GetAny({"Host", "Server", "Data Source"});
    const std::string timeout = settings.GetAny({"Connect Timeout", "Connection Timeout"});
    // Host defaults to localhost and connect_timeout to 15 seconds. The other keys stay unset when
    // empty.
    std::vector<std::pair<std::string, std::string>> params = {
        {"host", host.empty() ? "localhost" : host},
        {"port", settings.Get("Port")},
        {"user", settings.GetAny({"User ID", "UID", "User", "Username", "User Name"})},
        {"password", settings.GetAny({"Password", "PWD"})},
        {"dbname", settings.GetAny({"Initial Catalog", "Database"})},
        {"connect_timeout", timeout.empty() ? "15" : timeout},
        {"sslmode", settings.GetAny({"SSL Mode", "SslMode"})},
        {"client_encoding", "UTF8"},
        {"application_name", "VXInsurance"},
        {"options", options},
    };
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [key, value] : params) {
        // Empty values are left out so that libpq applies its own defaults for those keys.
        if (value.empty())
            continue;
        keys.push_back(key.c_str());
        values.push_back(value.c_str());
    }
    // libpq reads both arrays up to the first null key.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The expand flag is 0, so dbname is taken as a name, never as a connection string.
    m_conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        // PQconnectdbParams returns null only when memory runs out. Otherwise the failed
        // connection must still be freed, which Close does before the throw.
        const std::string message = m_conn ? TrimmedText(PQerrorMessage(m_conn)) : "内存不足";
        Close();
        throw DbError(ErrorCategory::Connection, "", message);
    }
    PQsetNoticeProcessor(m_conn, IgnoreNotice, nullptr);
    const std::string schemas = settings.GetAny({"Schema", "Search Path"});
    // The search path is set only once the connection is usable, because it is sent as a
    // statement.
    if (!schemas.empty())
        SetSearchPath(schemas);
}

// Each comma-separated name is trimmed and quoted with PQescapeIdentifier, so "sales, Public"
// becomes SET search_path TO "sales", "Public" and case is kept exactly. Blank names are skipped,
// and nothing is sent when none remain.
void PgSession::SetSearchPath(const std::string& schemas) {
    std::string list;
    std::string_view rest = schemas;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const auto name = detail::TrimView(rest.substr(0, comma));
        if (!name.empty()) {
            char* quoted = PQescapeIdentifier(m_conn, name.data(), name.size());
            if (quoted) {
                list += (list.empty() ? "" : ", ") + std::string(quoted);
                PQfreemem(quoted);
            }
        }
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    if (!list.empty())
        RunSimple("SET search_path TO " + list);
}

// Also runs from the destructor and from a failed Connect. A second call finds m_conn null and
// only clears the list.
void PgSession::Close() noexcept {
    m_unused->clear(); // the server forgets a session's statements with the session
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
}

// A closed session and a lost one throw different categories, Connection and ConnectionLost.
void PgSession::EnsureOpen() const {
    if (!m_conn)
        throw DbError(ErrorCategory::Connection, "", "数据库连接已关闭");
    if (m_lost)
        throw DbError(ErrorCategory::ConnectionLost, "", "与数据库服务器的连接已断开，请重新连接");
}

void PgSession::Fail(const PGresult* result) {
    auto* r = const_cast<PGresult*>(result);
    // The message is the primary field, else the whole result message, else the connection's
    // message. A detail field is appended in parentheses.
    std::string state = r ? TrimmedText(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : "";
    std::string message = r ? TrimmedText(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)) : "";
    if (message.empty())
        message = r ? TrimmedText(PQresultErrorMessage(r)) : "";
    if (message.empty())
        message = TrimmedText(PQerrorMessage(m_conn));
    if (const std::string extra =
            r ? TrimmedText(PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL)) : "";
        !extra.empty())
        message += " (" + extra + ")";
    ErrorCategory category = CategoryOfSqlState(state);
    // A broken connection overrides the SQLSTATE's category; a state such as "08006" also gives
    // ConnectionLost by its class. m_lost then makes EnsureOpen refuse every later call.
    if (PQstatus(m_conn) == CONNECTION_BAD || category == ErrorCategory::ConnectionLost) {
        m_lost = true;
        category = ErrorCategory::ConnectionLost;
    }
    throw DbError(category, state, message);
}

ResultPtr PgSession::Run(const std::string& sql, const std::vector<EncodedParameter>& params) {
    EnsureOpen();
    ParameterArrays arrays(params);
    // The arrays point into params and live until after the call. The final 0 asks for results in
    // text format.
    ResultPtr result(PQexecParams(m_conn, sql.c_str(), static_cast<int>(params.size()),
                                  arrays.types.data(), arrays.values.data(), arrays.lengths.data(),
                                  arrays.formats.data(), 0));
    Check(result.get());
    return result;
}

void PgSession::Check(const PGresult* result) {
    if (!Succeeded(result))
        Fail(result);
}

void PgSession::ReleaseUnused() {
    // Only outside a failed transaction: there the server refuses every statement.
    if (m_unused->empty() || PQtransactionStatus(m_conn) == PQTRANS_INERROR)
        return;
    std::vector<std::string> names;
    // The list is emptied before the DEALLOCATEs run, and their results are discarded, so a
    // failing DEALLOCATE neither throws nor is retried. The names are only the generated vx_sN
    // ones, so they go unquoted.
    names.swap(*m_unused);
    for (const auto& name : names)
        ResultPtr(PQexec(m_conn, ("DEALLOCATE " + name).c_str()));
}

void PgSession::ApplyTimeout(int seconds) {
    seconds = std::max(seconds, 0); // the server's 0 is no time-out; a negative one is refused
    // A SET inside a transaction is undone by its rollback; once the transaction is over it is
    // not known which way it went.
    if (m_timeoutSetInTransaction && PQtransactionStatus(m_conn) == PQTRANS_IDLE) {
        m_sentTimeout = -1;
        m_timeoutSetInTransaction = false;
    }
    // An unchanged time-out sends nothing. For example, 30 after 30 skips the SET, while 30 after
    // 0 sends "SET statement_timeout = 30000"; the value is in milliseconds and widened to 64
    // bits, so large second counts do not overflow.
    if (seconds == m_sentTimeout)
        return;
    RunSimple("SET statement_timeout = " + std::to_string(std::int64_t(seconds) * 1000));
    m_sentTimeout = seconds;
    // Remembered so that, once the transaction ends, the value is treated as unknown and sent
    // again.
    m_timeoutSetInTransaction = PQtransactionStatus(m_conn) != PQTRANS_IDLE;
}

std::unique_ptr<detail::PreparedText> PgSession::Prepare(std::string_view sql,
                                                         bool bindParameters) {
    // Each text gets the session's list of unused names. The text holds the list only weakly, so a
    // text outliving the session just drops its names.
    return std::make_unique<PgPrepared>(sql, bindParameters, m_unused);
}

detail::ExecuteResult PgSession::Execute(detail::PreparedText& prepared,
                                         const detail::ExecuteRequest& request) {
    EnsureOpen();
    auto& text = static_cast<PgPrepared&>(prepared);
    // One value is needed per distinct name in the text's list, whatever the number of pieces.
    if (request.values.size() != text.Names().size())
        throw DbError(ErrorCategory::Other, "", "参数值的个数与语句不符");
    // The time-out and pending deallocations are dealt with before the first piece runs, so they
    // hold for every piece.
    ApplyTimeout(request.timeoutSeconds);
    ReleaseUnused();
    detail::ExecuteResult result;
    auto& pieces = text.Pieces();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        PgPrepared::Piece& piece = pieces[i];
        std::vector<EncodedParameter> params;
        params.reserve(piece.positions.size());
        // Each piece gets its own $1..$n list in order, so a name used in two pieces is encoded
        // for each.
        for (const std::size_t position : piece.positions)
            params.push_back(EncodeParameter(request.values[position]));
        ResultPtr res = piece.reusable ? RunPrepared(piece, params) : Run(piece.text, params);
        if (CountsRows(res.get()))
            result.rowsAffected += std::atoll(PQcmdTuples(res.get()));
        const bool last = i + 1 == pieces.size();
        // Only the last piece's rows are returned, and only when it produced rows; earlier results
        // are freed as the loop moves on.
        if (request.wantRows && last && PQresultStatus(res.get()) == PGRES_TUPLES_OK)
            result.rows = std::make_unique<PgRows>(std::move(res), piece.text);
    }
    // A caller that wanted rows always gets a row set, empty when the last piece returned none.
    if (request.wantRows && !result.rows)
        result.rows = std::make_unique<RowSet>();
    return result;
}

ResultPtr PgSession::RunPrepared(PgPrepared::Piece& piece,
                                 const std::vector<EncodedParameter>& params) {
    ParameterArrays arrays(params);
    // The piece is prepared anew when it is not yet prepared, or when its parameter type OIDs
    // differ from those it was prepared with, because a server statement is bound to its types.
    if (piece.name.empty() || piece.types != arrays.types) {
        piece.Forget();
        // The counter makes each name unique within the session. Any old name was handed to the
        // unused list by Forget and is deallocated at a later Execute.
        const std::string name = "vx_s" + std::to_string(++m_preparedCount);
        ResultPtr made(PQprepare(m_conn, name.c_str(), piece.text.c_str(),
                                 static_cast<int>(params.size()), arrays.types.data()));
        Check(made.get());
        piece.Remember(name, arrays.types);
    }
    ResultPtr result(PQexecPrepared(m_conn, piece.name.c_str(), static_cast<int>(params.size()),
                                    arrays.values.data(), arrays.lengths.data(),
                                    arrays.formats.data(), 0));
    if (Succeeded(result.get()))
        return result;
    // Tables changed under the kept plan, or the server forgot it: prepare once more, when no
    // transaction was spoilt by the failure.
    const std::string state = SqlState(result.get());
    // Idle means no transaction that the failure has just aborted. Inside one, the piece forgets
    // its name and the error is thrown instead.
    if ((state == "0A000" || state == "26000") && PQtransactionStatus(m_conn) == PQTRANS_IDLE) {
        piece.Forget();
        return RunPrepared(piece, params);
    }
    if (state == "0A000" || state == "26000")
        piece.Forget();
    Fail(result.get());
}

void PgSession::Begin() {
    // Goes through Run, so a closed or lost session throws before anything is sent.
    RunSimple("BEGIN");
}

void PgSession::Commit() {
    EnsureOpen();
    // COMMIT of a failed transaction quietly rolls back; the caller must hear of it.
    const bool failed = PQtransactionStatus(m_conn) == PQTRANS_INERROR;
    ResultPtr result = RunSimple("COMMIT");
    // Either the status seen before COMMIT or a ROLLBACK command tag reports the failure, which is
    // thrown with SQLSTATE 25P02.
    if (failed || std::strcmp(PQcmdStatus(result.get()), "ROLLBACK") == 0)
        throw DbError(ErrorCategory::Other, "25P02", "事务中有语句执行失败，事务已回滚");
}

void PgSession::Rollback() {
    RunSimple("ROLLBACK");
}

bool PgSession::InTransaction() const {
    // A closed or lost session reports no transaction.
    if (!IsOpen())
        return false;
    const auto status = PQtransactionStatus(m_conn);
    // ACTIVE, with a command in progress, also counts as inside a transaction.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

bool PgSession::HasTable(std::string_view table) {
    // Matches tables, views, materialized views, partitioned tables and foreign tables by
    // case-insensitive name. The search covers every schema of the effective search path,
    // including implicit ones such as pg_catalog.
    const ResultPtr result =
        Run("SELECT 1 FROM pg_catalog.pg_class c "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') AND lower(c.relname) = lower($1) "
            "AND n.nspname = ANY (current_schemas(true))",
            {TextParameter(WithoutSchema(table))});
    return PQntuples(result.get()) > 0;
}

bool PgSession::HasColumn(std::string_view table, std::string_view column) {
    // attnum > 0 leaves out system columns, and attisdropped leaves out dropped ones. The column
    // name is also compared case-insensitively.
    const ResultPtr result =
        Run("SELECT 1 FROM pg_catalog.pg_class c "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid "
            "WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') AND lower(c.relname) = lower($1) "
            "AND n.nspname = ANY (current_schemas(true)) "
            "AND a.attnum > 0 AND NOT a.attisdropped AND lower(a.attname) = lower($2)",
            {TextParameter(WithoutSchema(table)), TextParameter(detail::TrimView(column))});
    return PQntuples(result.get()) > 0;
}

} // namespace vx::db::postgres
