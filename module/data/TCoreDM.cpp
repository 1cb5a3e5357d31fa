/*
 * Keeps one process-wide data module, created on the Connected lifecycle event and destroyed on
 * Disconnecting. Its main connection is either a connection object the host hands over (never
 * opened here) or its own, opened lazily from a connection string; an optional slave serves
 * statements marked for it. Numbered statements are fetched, checked and formatted, then run
 * through ExecuteDataSet, which picks the connection, logs, executes, optionally rolls back on
 * failure and puts the query back on its connection; loaders copy the rows into memory tables. A
 * lost connection blocks statements until Reconnect or a new connection string.
 */
#include "data/TCoreDM.h"

#include "db/DbError.h"
#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "hostapi/DbConnection.h"
#include "hostapi/StatementTexts.h"
#include "text/Format.h"

#include <memory>

namespace vx {

namespace {

// The single instance behind CoreDM() and CoreDMPtr(); it exists only between the Connected and
// Disconnecting events.
std::unique_ptr<TCoreDM> g_coreDM;

// The source name on every log entry written from this module.
constexpr const char* Source = "CoreDm";

// Turns the host's object into its database connection: null gives null, and an object without the
// IVXDbConnection interface throws. Attach takes over the reference QueryInterface added, so the
// ComPtr releases it on return while the connection comes back as a shared pointer.
std::shared_ptr<db::Connection> ConnectionOf(IUnknown* object) {
    if (!object)
        return nullptr;
    void* raw = nullptr;
    if (Failed(object->QueryInterface(IidOf<hostapi::IVXDbConnection>(), &raw)) || !raw)
        throw VxError("主程序提供的数据库连接对象无效.");
    auto connection =
        ComPtr<hostapi::IVXDbConnection>::Attach(static_cast<hostapi::IVXDbConnection*>(raw));
    return connection->Connection();
}

/// Puts a query back on the connection it had, however the routine ends. On the normal path
/// Done() keeps the rows read so far, and a failure to read them reaches the caller; when the
/// routine is left by an error, the destructor puts the query back without its rows and
/// never throws.
class ConnectionRestore {
public:
    // The connection is captured before BindChosenConnection may move the query to the slave, so
    // this is where the query goes back to.
    explicit ConnectionRestore(db::Query& query)
        : m_query(query), m_connection(&query.GetConnection()) {}
    ConnectionRestore(const ConnectionRestore&) = delete;
    ConnectionRestore& operator=(const ConnectionRestore&) = delete;
    // Reached without Done only when the routine threw; the query is closed first so its rows are
    // dropped, and nothing may leave a destructor during that unwinding.
    ~ConnectionRestore() {
        if (m_done)
            return;
        try {
            m_query.Close();
            m_query.RebindKeepingRows(*m_connection);
        } catch (...) {
            // The routine's own error is already on its way to the caller.
        }
    }

    // m_done is set first so the destructor stays out even when this throws. If keeping the rows
    // fails, the query is closed and rebound empty, then the rebinding error goes to the caller.
    void Done() {
        m_done = true;
        try {
            m_query.RebindKeepingRows(*m_connection);
        } catch (...) {
            m_query.Close();
            m_query.RebindKeepingRows(*m_connection);
            throw;
        }
    }

private:
    db::Query& m_query;
    db::Connection* m_connection;
    bool m_done = false;
};

} // namespace

// Throws until the Connected event has created the module; CoreDMPtr is the non-throwing form and
// returns null instead.
TCoreDM& CoreDM() {
    if (!g_coreDM)
        throw VxError("数据模块尚未创建.");
    return *g_coreDM;
}

TCoreDM* CoreDMPtr() {
    return g_coreDM.get();
}

// A second Connected keeps the existing module, so its connections and saved event handlers
// survive; ClosingConfirmed changes nothing.
void CoreDMListener(std::uint8_t event) {
    switch (static_cast<LifecycleEvent>(event)) {
    case LifecycleEvent::Connected:
        if (!g_coreDM)
            g_coreDM = std::make_unique<TCoreDM>();
        break;
    case LifecycleEvent::Disconnecting:
        g_coreDM.reset();
        break;
    case LifecycleEvent::ClosingConfirmed:
        break;
    }
}

// The main connection starts as an unopened own connection; a slave is taken only from a ready
// host library of version 3.0 or later that offers one, and otherwise SlaveConnection falls back
// to main.
TCoreDM::TCoreDM() : m_main(std::make_shared<db::Connection>()) {
    TVxApplication* bridge = AppBridgePtr();
    if (!bridge || !bridge->LibraryReady() || bridge->LibraryVersion() < 3.0)
        return;
    if (ComPtr<IUnknown> slave = bridge->GetSlaveConnection())
        m_slave = ConnectionOf(slave.Get());
}

TCoreDM::~TCoreDM() {
    RemoveExecuteHandlers();
}

// --- connections

void TCoreDM::SetConnectionObject(IUnknown* connection) {
    // The handlers sit on the current main connection, so they come off before that connection is
    // replaced or dropped.
    RemoveExecuteHandlers();
    // A null object gives up a shared connection for a fresh own one, so later statements never
    // reach the host's; an own connection stays as it is.
    if (!connection) {
        if (m_sharedMain)
            m_main = std::make_shared<db::Connection>();
        m_sharedMain = false;
        return;
    }
    m_main = ConnectionOf(connection);
    m_sharedMain = true;
}

// The same swap to an own connection; clearing m_lost and closing means the next statement opens
// the new text through EnsureMainOpen.
void TCoreDM::SetConnectionString(const std::string& text) {
    if (m_sharedMain)
        m_main = std::make_shared<db::Connection>();
    m_sharedMain = false;
    m_lost = false;
    m_connectionString = text;
    m_main->Close();
}

// The timeout is kept so that EnsureMainOpen applies it when it opens the main connection later.
void TCoreDM::SetCommandTimeout(int seconds) {
    m_commandTimeout = seconds;
    m_main->SetCommandTimeout(seconds);
    if (m_slave)
        m_slave->SetCommandTimeout(seconds);
}

void TCoreDM::InstallExecuteHandlers() {
    // Before-execute writes each statement at level 4. The after-execute handler captures this, so
    // RemoveExecuteHandlers must run before the module goes away, as the destructor does.
    m_main->SetBeforeExecute([](const std::string& statement) {
        if (TVxApplication* bridge = AppBridgePtr())
            bridge->WriteLog(4, Source, statement, "SQL执行");
    });
    m_main->SetAfterExecute([this](const std::string& statement, const db::DbError* error) {
        OnAfterExecute(statement, error);
    });
    m_handlersInstalled = true;
}

void TCoreDM::RemoveExecuteHandlers() {
    if (!m_handlersInstalled)
        return;
    m_main->SetBeforeExecute(nullptr);
    m_main->SetAfterExecute(nullptr);
    m_handlersInstalled = false;
}

// Only failures are handled: they are logged at level 5 with backend code, category and server
// message. Other categories leave the connection open.
void TCoreDM::OnAfterExecute(const std::string&, const db::DbError* error) {
    if (!error)
        return;
    TVxApplication* bridge = AppBridgePtr();
    if (!bridge)
        return;
    bridge->WriteLog(5, Source,
                     "错误ID:" + error->BackendCode() +
                         "\r\n来源:" + db::CategoryLabel(error->Category()) +
                         "\r\n描述:" + error->ServerMessage(),
                     "SQL执行失败");
    if (error->Category() == db::ErrorCategory::ConnectionLost) {
        m_main->Close();
        // Statements fail from now on until the host asks for a reconnect.
        m_lost = true;
        bridge->ReportConnectionLost();
    }
}

// A shared main connection is the host's to open, so it is handed out as it is, even when closed.
void TCoreDM::EnsureMainOpen() {
    if (m_main->IsOpen() || m_sharedMain)
        return;
    // m_lost is cleared only by Reconnect and SetConnectionString.
    if (m_lost)
        throw db::DbError(db::ErrorCategory::ConnectionLost, "",
                          "与数据库服务器的连接已断开，请重新连接");
    // With no connection text, the error also carries why the host's own connection text failed to
    // open, when that can be found.
    if (m_connectionString.empty()) {
        const std::string cause = MissingConnectionCause();
        throw VxError(cause.empty() ? "数据库连接尚未设置." : "数据库连接尚未设置.\r\n" + cause);
    }
    m_main->SetCommandTimeout(m_commandTimeout);
    m_main->Open(m_connectionString);
}

std::string TCoreDM::MissingConnectionCause() const {
    // The host gives no connection object when it could not open the database; opening its
    // connection text once more tells why (locked, damaged, unreachable).
    TVxApplication* bridge = AppBridgePtr();
    // The cause is empty when no host is bound, the host gives no connection text, or the probe
    // opens without error; an empty cause leaves the bare message.
    if (!bridge || !bridge->HostBound())
        return {};
    try {
        const std::string text = bridge->GetConnectionString();
        if (text.empty())
            return {};
        db::Connection probe;
        probe.SetCommandTimeout(m_commandTimeout);
        probe.Open(text, db::OpenOptions{true});
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// m_lost is cleared first, or EnsureMainOpen would throw the lost error again instead of opening.
// A shared connection is reopened through Reopen, since EnsureMainOpen never opens a shared one.
void TCoreDM::Reconnect() {
    m_lost = false;
    try {
        m_main->Close();
        if (m_sharedMain)
            m_main->Reopen();
        else
            EnsureMainOpen();
    } catch (const std::exception&) {
        // The next statement reports the closed connection.
    }
}

// Every statement path reaches the database through here, so a lost or unset connection fails
// before any query runs.
db::Connection& TCoreDM::MainConnection() {
    EnsureMainOpen();
    return *m_main;
}

// Without a slave, the statement runs on main, which is opened if needed.
db::Connection& TCoreDM::SlaveConnection() {
    return m_slave ? *m_slave : MainConnection();
}

// A query bound to any connection other than main or slave keeps it. The marker "--UseSlave"
// anywhere in the text picks the slave; for example, "select 1 --UseSlave" built on main moves to
// the slave and is put back on main by ConnectionRestore.
void TCoreDM::BindChosenConnection(db::Query& query) {
    db::Connection* current = &query.GetConnection();
    if (current != m_main.get() && current != m_slave.get())
        return;
    const bool slave = query.Text().find("--UseSlave") != std::string::npos;
    db::Connection& chosen = slave ? SlaveConnection() : MainConnection();
    if (&chosen != current)
        query.SetConnection(chosen);
}

// --- statements

std::unique_ptr<db::Query> TCoreDM::NewQuery(bool checkParameters) {
    // The query is built on main, which is opened through MainConnection, and takes its timeout.
    // checkParameters decides whether BuildDebugScript writes DECLARE and SET lines.
    auto query = std::make_unique<db::Query>(MainConnection(), checkParameters);
    query->SetCommandTimeout(m_main->CommandTimeout());
    return query;
}

void TCoreDM::ExecuteDataSet(db::Query& query, bool open, int logLevel, const std::string& remark,
                             bool logDetail, bool rollbackOnError, bool useConnectionExecute) {
    // The restore is made before the connection switch so that it remembers the caller's
    // connection. Logging comes before the run, so the script reaches the log even when the
    // statement fails.
    ConnectionRestore restore(query);
    BindChosenConnection(query);
    if (logDetail)
        LogStatement(query, logLevel, remark);
    try {
        // Rows fetched through the connection's own execute arrive the same way here.
        if (open || useConnectionExecute)
            query.Open();
        else
            query.ExecSQL();
    } catch (const VxError&) {
        // A VxError is rolled back only when asked, and is then rethrown unchanged.
        if (rollbackOnError)
            RollbackAfterFailure(query, logLevel, remark);
        throw;
    }
    // Reached only on success; after an error, the destructor rebinds the query without its rows.
    restore.Done();
}

void TCoreDM::RollbackAfterFailure(const db::Query& query, int logLevel,
                                   const std::string& remark) {
    // The failed statement, with its parameter values, is logged at the caller's level before the
    // roll-back runs.
    TVxApplication* bridge = AppBridgePtr();
    if (bridge)
        bridge->WriteLog(logLevel, Source, BuildDebugScript(query) + "\r\n备注:" + remark,
                         "回滚事物");
    try {
        RollbackTransaction();
    } catch (const std::exception& e) {
        // The caller must see the statement's own error, not the roll-back's.
        if (bridge)
            bridge->WriteLog(5, Source, e.what(), "回滚事物失败");
    }
}

// A fetched text that ReportsUnknownStatement flags becomes the error message instead of being
// run.
void TCoreDM::CheckFetchedText(const std::string& text) {
    if (vx::hostapi::ReportsUnknownStatement(text))
        throw VxError(text);
}

std::string TCoreDM::GetSQL(int sqlNumber) {
    return AppBridge().GetSQLText(sqlNumber);
}

// The check runs on the raw repository text before the arguments are formatted in, so no argument
// value can trip it.
std::string TCoreDM::GetFormattedSQL(int sqlNumber, std::span<const SqlArg> args) {
    const std::string text = GetSQL(sqlNumber);
    CheckFetchedText(text);
    return AppBridge().FormatSQLText(text, FormatValues(args));
}

// A kind of 1 opens the query for rows and 2 executes it; any other value only loads the text into
// the closed query for the caller to run.
void TCoreDM::RunSQLNumber(db::Query& query, int sqlNumber, std::span<const SqlArg> args,
                           int kind) {
    query.Close();
    query.SetText(GetFormattedSQL(sqlNumber, args));
    if (kind == 1 || kind == 2)
        ExecuteDataSet(query, kind == 1, 0, "", true, true, false);
}

// Without a query, a temporary one runs with roll-back on error and is discarded along with its
// rows; execute is inverted into ExecuteDataSet's open flag. With the caller's query, failures are
// not rolled back here, and on error the restore's destructor returns the query to its connection
// empty.
void TCoreDM::ExecSQLText(db::Query* query, const std::string& text, bool execute) {
    if (!query) {
        std::unique_ptr<db::Query> own = NewQuery(false);
        own->SetText(text);
        ExecuteDataSet(*own, !execute, 0, "", true, true, false);
        return;
    }
    query->Close();
    query->SetText("");
    ConnectionRestore restore(*query);
    query->SetText(text);
    BindChosenConnection(*query);
    LogStatement(*query, 0, "");
    if (execute)
        query->ExecSQL();
    else
        query->Open();
    restore.Done();
}

void TCoreDM::ExecSQLNumber(db::Query* query, int sqlNumber, bool execute,
                            std::span<const SqlArg> args) {
    ExecSQLText(query, GetFormattedSQL(sqlNumber, args), execute);
}

// --- memory tables

void TCoreDM::OpenSQLTextIntoMemTable(MemTable& table, const std::string& text,
                                      const FieldCallback& callback, bool useConnectionExecute,
                                      bool rebuild, bool keepReadOnly) {
    // Repository text is checked here; the formatted path checks before formatting and calls the
    // checked routine directly.
    CheckFetchedText(text);
    OpenCheckedTextIntoMemTable(table, text, callback, useConnectionExecute, rebuild, keepReadOnly);
}

void TCoreDM::OpenCheckedTextIntoMemTable(MemTable& table, const std::string& text,
                                          const FieldCallback& callback, bool useConnectionExecute,
                                          bool rebuild, bool keepReadOnly) {
    std::unique_ptr<db::Query> query = NewQuery(false);
    query->SetText(text);
    // Loads run with roll-back on error turned off.
    ExecuteDataSet(*query, true, 0, "", true, false, useConnectionExecute);
    LoadQueryIntoMemTable(table, *query, callback, rebuild, keepReadOnly);
}

// There are three paths. Without rebuild, rows are appended to the table's current fields, and
// nothing happens when the query gave no columns. Without a callback, or when read-only marks are
// kept, the table is rebuilt from the query, so keepReadOnly bypasses the callback. Otherwise the
// fields are copied and made writable, the callback may adjust the structure, and the rows are
// appended.
void TCoreDM::LoadQueryIntoMemTable(MemTable& table, db::Query& query,
                                    const FieldCallback& callback, bool rebuild,
                                    bool keepReadOnly) {
    if (!rebuild) {
        if (query.ColumnCount() > 0)
            table.LoadFromRowSource(query, LoadMode::Append, true);
        return;
    }
    if (!callback || keepReadOnly) {
        table.Close();
        table.LoadFromRowSource(query, LoadMode::Rebuild, true);
        MakeFieldsWritable(table, keepReadOnly);
        return;
    }
    table.Close();
    table.CopyStructure(query);
    MakeFieldsWritable(table, false);
    callback(table);
    // The callback may already have opened the table, so it is opened only when still closed.
    if (!table.Active())
        table.Open();
    table.LoadFromRowSource(query, LoadMode::Append, true);
}

void TCoreDM::OpenSQLNumberIntoMemTable(MemTable& table, int sqlNumber,
                                        const FieldCallback& callback, bool useConnectionExecute,
                                        bool rebuild, bool keepReadOnly) {
    // The statement runs unformatted, so its placeholders stay as written.
    OpenSQLTextIntoMemTable(table, GetSQL(sqlNumber), callback, useConnectionExecute, rebuild,
                            keepReadOnly);
}

void TCoreDM::OpenFormattedSQLIntoMemTable(MemTable& table, std::span<const SqlArg> args,
                                           const FieldCallback& callback, bool useConnectionExecute,
                                           bool rebuild, bool keepReadOnly, int sqlNumber) {
    // Checked before the arguments go in, so a user's text may contain any words.
    OpenCheckedTextIntoMemTable(table, GetFormattedSQL(sqlNumber, args), callback,
                                useConnectionExecute, rebuild, keepReadOnly);
}

void TCoreDM::LookupValue(const std::string& text, const std::string& fieldName,
                          std::string& result, const std::string& separator, bool allRows) {
    // Parameter checking is on, so the logged script shows bound parameters as DECLARE and SET
    // lines.
    std::unique_ptr<db::Query> query = NewQuery(true);
    query->SetText(text);
    ExecuteDataSet(*query, true, 0, "", true, true, false);
    // An empty separator means CRLF.
    const std::string sep = separator.empty() ? "\r\n" : separator;
    int column = 0;
    // An empty field name reads column 0, which needs at least one column; a named column must
    // exist. The result is cleared only after these checks, so on error the caller's text is
    // untouched.
    if (!fieldName.empty()) {
        column = query->ColumnIndex(fieldName);
        if (column < 0)
            throw VxError(Format("字段名称 %s 不存在.", {fieldName}));
    } else if (query->ColumnCount() == 0) {
        throw VxError(Format("字段名称 %s 不存在.", {fieldName}));
    }
    result.clear();
    bool first = true;
    // Rows "A" and "B" with separator "," give "A,B" when allRows is set and "A" otherwise; no
    // rows give "".
    while (query->Next()) {
        if (!first)
            result += sep;
        result += query->Value(column).AsText();
        first = false;
        if (!allRows)
            break;
    }
}

void TCoreDM::LookupSQLNumber(int sqlNumber, std::span<const SqlArg> args, std::string& result,
                              bool allRows, const std::string& fieldName) {
    LookupValue(GetFormattedSQL(sqlNumber, args), fieldName, result, "", allRows);
}

DateTime TCoreDM::ServerNow() {
    std::unique_ptr<db::Query> query = NewQuery(false);
    query->SetText("SELECT getdate()");
    ExecuteDataSet(*query, true, 0, "获取服务器时间", true, true, false);
    // Throws when the query returns no row; otherwise the result is the first column of the first
    // row.
    if (!query->Next())
        throw VxError("获取服务器时间失败.");
    return query->Value(0).AsDateTime();
}

// Logging and roll-back on error are off: RollbackAfterFailure calls this, so a failing roll-back
// must not start another roll-back. That caller logs the error instead.
void TCoreDM::RollbackTransaction() {
    std::unique_ptr<db::Query> query = NewQuery(false);
    query->SetText("IF @@TRANCOUNT>0 ROLLBACK TRAN");
    ExecuteDataSet(*query, false, 0, "取消事务", false, false, false);
}

namespace {
/// Structure copies are best effort, as the loading routines expect.
template <class Source>
void CopyStructureFrom(MemTable& table, const Source& source, bool writable) {
    // A failed copy is ignored and leaves whatever fields the table has, and the table is opened
    // anyway. Read-only fields may be written, and writable=false keeps their read-only marks.
    try {
        table.Close();
        table.CopyStructure(source);
    } catch (const std::exception&) {
    }
    table.SetWriteReadOnlyFields(true);
    table.Open();
    TCoreDM::MakeFieldsWritable(table, !writable);
}
} // namespace

void TCoreDM::CopyStructure(MemTable& table, const MemTable& source, bool writable) {
    CopyStructureFrom(table, source, writable);
}

void TCoreDM::CopyStructure(MemTable& table, const IRowSource& source, bool writable) {
    CopyStructureFrom(table, source, writable);
}

void TCoreDM::MakeFieldsWritable(MemTable& table, bool skip) {
    // skip=true leaves every field's read-only mark as it is.
    if (skip)
        return;
    for (int i = 0; i < table.FieldCount(); ++i)
        table.Fields(i).SetReadOnly(false);
}

void TCoreDM::SuspendEvents(MemTable& table) {
    // Only the first suspension of a table saves its handlers, so a nested call cannot overwrite
    // them with the nulls left by the first. The entry is keyed by the table's address until
    // RestoreEvents; only the scroll and post handlers are cleared, and the delete handlers stay.
    auto [it, created] = m_saveEvents.try_emplace(&table);
    if (created) {
        const MemTableHandlers& h = table.Handlers();
        it->second = {&table, h.afterScroll, h.beforeScroll, h.afterPost, h.beforePost};
    }
    MemTableHandlers& h = table.Handlers();
    h.afterScroll = h.beforeScroll = h.afterPost = h.beforePost = nullptr;
}

void TCoreDM::RestoreEvents(MemTable& table, int fireFlags) {
    // A table that was never suspended is left alone and nothing fires. Otherwise the handlers
    // come back and the entry is dropped, then each flagged non-null handler fires in the fixed
    // order below: AfterPost|AfterScroll calls afterScroll then afterPost. The delete bits fire
    // handlers that were never suspended.
    auto it = m_saveEvents.find(&table);
    if (it == m_saveEvents.end())
        return;
    MemTableHandlers& h = table.Handlers();
    h.afterScroll = it->second.afterScroll;
    h.beforeScroll = it->second.beforeScroll;
    h.afterPost = it->second.afterPost;
    h.beforePost = it->second.beforePost;
    m_saveEvents.erase(it);
    if (fireFlags == 0)
        return;
    const std::pair<int, TableHandler*> order[] = {
        {FireEvents::AfterScroll, &h.afterScroll}, {FireEvents::BeforeScroll, &h.beforeScroll},
        {FireEvents::AfterPost, &h.afterPost},     {FireEvents::BeforePost, &h.beforePost},
        {FireEvents::AfterDelete, &h.afterDelete}, {FireEvents::BeforeDelete, &h.beforeDelete},
    };
    for (const auto& [bit, handler] : order)
        if ((fireFlags & bit) && *handler)
            (*handler)(table);
}

// --- logging

void TCoreDM::LogStatement(const db::Query& query, int level, const std::string& remark) {
    // Written at the caller's level, with the remark appended after the script.
    if (TVxApplication* bridge = AppBridgePtr())
        bridge->WriteLog(level, Source, BuildDebugScript(query) + "\r\n备注:" + remark, "执行详情");
}

namespace {

FieldType EffectiveType(const db::Parameter& p) {
    // A declared type wins; otherwise the type follows the value, and a null value stays Unknown,
    // which DeclaredSqlType writes as VARCHAR(8000).
    if (p.type != FieldType::Unknown)
        return p.type;
    switch (p.value.Type()) {
    case VariantType::Bool:
        return FieldType::Boolean;
    case VariantType::Int:
        return FieldType::Integer;
    case VariantType::Int64:
        return FieldType::LargeInt;
    case VariantType::Double:
        return FieldType::Float;
    case VariantType::Currency:
        return FieldType::Currency;
    case VariantType::DateTime:
        return FieldType::DateTime;
    case VariantType::Text:
        return FieldType::String;
    case VariantType::Bytes:
        return FieldType::Blob;
    case VariantType::Null:
        return FieldType::Unknown;
    }
    return FieldType::Unknown;
}

// Types without an entry, such as Boolean or Blob, get no DECLARE line, though their SET line is
// still written.
const char* DeclaredSqlType(FieldType type) {
    switch (type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::Unknown:
        return "VARCHAR(8000)";
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt:
        return "Int";
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return "numeric(18, 6)";
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return "Datetime";
    default:
        return nullptr;
    }
}

// Numeric parameters are assigned unquoted; all others go through QuotedValue.
bool IsNumericParameter(FieldType type) {
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::LargeInt:
        return true;
    default:
        return false;
    }
}

// The search resumes past the inserted text so a replacement that contains the pattern is not
// scanned again: replacing "'" with "''" in "a'b" gives "a''b" and stops.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

std::string QuotedValue(const Variant& value) {
    // For example, O'Neil becomes 'O''Neil'.
    return "'" + ReplaceAll(value.AsText(), "'", "''") + "'";
}

} // namespace

// With parameter checking off, the script is only the header and the text. Otherwise each :name
// becomes @Debug_name, preceded by its DECLARE and SET lines: a parameter Id holding 5 gives
// "DECLARE @Debug_Id Int", "SET @Debug_Id =5", and ":Id" in the text becomes "@Debug_Id".
std::string TCoreDM::BuildDebugScript(const db::Query& query) {
    std::string script = query.Text();
    if (!query.CheckParameters())
        return "--脚本:\r\n" + script;
    std::string declarations, assignments;
    for (const db::Parameter& p : query.Parameters()) {
        const std::string variable = "@Debug_" + p.name;
        script = ReplaceAll(script, ":" + p.name, variable);
        const FieldType type = EffectiveType(p);
        if (const char* sqlType = DeclaredSqlType(type))
            declarations += "DECLARE " + variable + " " + sqlType + "\r\n";
        if (p.value.IsNull())
            assignments += "SET " + variable + " = NULL\r\n";
        else if (IsNumericParameter(type))
            assignments += "SET " + variable + " =" + p.value.AsText() + "\r\n";
        else
            assignments += "SET " + variable + " = " + QuotedValue(p.value) + "\r\n";
    }
    return "--脚本:\r\n" + declarations + assignments + script;
}

} // namespace vx
