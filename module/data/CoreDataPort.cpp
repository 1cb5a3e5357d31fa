/*
 * Gives module code a narrow data port over the core data module: loading statement results into
 * MemTables by SQL number or by text, running statements with named parameters, executing,
 * logging, transactions and a few database facts. Each method looks up CoreDM() anew and holds no
 * connection of its own. Named-parameter statements all pass through RunBound, which builds a
 * query, binds the parameters, runs it through ExecuteDataSet and hands the query back so its rows
 * can be loaded in rebuild mode. Picking goes through the stored m_pick callback.
 */
#include "data/CoreDataPort.h"

#include "db/Connection.h"
#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "records/RecordServices.h"

#include <optional>

namespace vx::data {

// Forwards the three LoadOptions fields unchanged; no argument list is formatted into the text.
void LoadText(TCoreDM& dm, vx::MemTable& into, const std::string& text, LoadOptions options) {
    dm.OpenSQLTextIntoMemTable(into, text, nullptr, options.viaConnection, options.rebuild,
                               options.keepReadOnly);
}

void LoadNumber(TCoreDM& dm, vx::MemTable& into, int sqlNumber, std::span<const SqlArg> args,
                LoadOptions options) {
    dm.OpenFormattedSQLIntoMemTable(into, args, nullptr, options.viaConnection, options.rebuild,
                                    options.keepReadOnly, sqlNumber);
}

void CoreDataPort::Rows(int sqlNumber, std::span<const SqlArg> args, vx::MemTable& into) {
    TCoreDM& dm = CoreDM();
    // With no arguments the statement is opened by number with default LoadOptions; with arguments
    // it goes through LoadNumber and the formatting path.
    if (args.empty()) {
        // A text without arguments is run as it is: nothing is formatted into it.
        const LoadOptions options;
        dm.OpenSQLNumberIntoMemTable(into, sqlNumber, nullptr, options.viaConnection,
                                     options.rebuild, options.keepReadOnly);
        return;
    }
    LoadNumber(dm, into, sqlNumber, args);
}

namespace {

// Log level that ExecuteDataSet receives for every statement run through RunBound.
constexpr int StatementLogLevel = 4;

/// Runs `text` with the parameters it names bound; the others are left out.
std::unique_ptr<db::Query> RunBound(TCoreDM& dm, const std::string& text,
                                    const std::map<std::string, vx::Variant>& params,
                                    const std::string& remark, bool open,
                                    std::optional<int> timeoutSeconds = {}) {
    auto query = dm.NewQuery(true);
    query->SetText(text);
    if (timeoutSeconds)
        query->SetCommandTimeout(*timeoutSeconds);
    // A parameter missing from the text is skipped, so one map can serve several statements; a
    // parameter named in the text but absent from the map stays unset.
    for (const auto& [name, value] : params)
        if (query->FindParam(name))
            query->SetParam(name, value);
    // A statement that only executes (open false) asks for rollback on error; a query that is
    // opened for rows does not.
    dm.ExecuteDataSet(*query, open, StatementLogLevel, remark, /*logDetail*/ true,
                      /*rollbackOnError*/ !open, /*useConnectionExecute*/ false);
    // The caller owns the returned query and reads its rows from it.
    return query;
}

} // namespace

void CoreDataPort::BoundRows(int sqlNumber, const std::map<std::string, vx::Variant>& params,
                             vx::MemTable& into, const std::string& remark) {
    TCoreDM& dm = CoreDM();
    // The text is fetched by number and run as given, without argument formatting.
    BoundTextRows(dm.GetSQL(sqlNumber), params, into, remark);
}

void CoreDataPort::BoundTextRows(const std::string& text,
                                 const std::map<std::string, vx::Variant>& params,
                                 vx::MemTable& into, const std::string& remark) {
    auto query = RunBound(CoreDM(), text, params, remark, /*open*/ true);
    // The MemTable is rebuilt from the opened query's rows.
    into.LoadFromRowSource(*query, vx::LoadMode::Rebuild, true);
}

void CoreDataPort::LongBoundTextRows(const std::string& text,
                                     const std::map<std::string, vx::Variant>& params,
                                     vx::MemTable& into, const std::string& remark,
                                     int timeoutSeconds) {
    // Same as BoundTextRows, with a command timeout set in seconds.
    auto query = RunBound(CoreDM(), text, params, remark, /*open*/ true, timeoutSeconds);
    into.LoadFromRowSource(*query, vx::LoadMode::Rebuild, true);
}

void CoreDataPort::Execute(int sqlNumber, std::span<const SqlArg> args) {
    TCoreDM& dm = CoreDM();
    auto query = dm.NewQuery(false);
    dm.RunSQLNumber(*query, sqlNumber, args, /*execute*/ 2);
}

void CoreDataPort::BoundExecute(int sqlNumber, const std::map<std::string, vx::Variant>& params,
                                const std::string& remark) {
    TCoreDM& dm = CoreDM();
    // The returned query is dropped at once, because an executed statement has no rows to load.
    RunBound(dm, dm.GetSQL(sqlNumber), params, remark, /*open*/ false);
}

std::string CoreDataPort::StatementText(int sqlNumber, std::span<const SqlArg> args) {
    // Returns the formatted text without running it.
    return CoreDM().GetFormattedSQL(sqlNumber, args);
}

void CoreDataPort::ExecuteText(const std::string& text) {
    CoreDM().ExecSQLText(nullptr, text, /*execute*/ true);
}

void CoreDataPort::TextRows(const std::string& text, vx::MemTable& into) {
    LoadText(CoreDM(), into, text);
}

bool CoreDataPort::Pick(const PickRequest& request, PickedRow& row) {
    // The pick callback must be set before Pick is used; without it a VxError is thrown instead of
    // returning false.
    if (!m_pick)
        throw vx::VxError("公共检索窗口启动失败.");
    return m_pick(request, row);
}

void CoreDataPort::WriteLog(int level, const std::string& source, const std::string& text,
                            const std::string& title) {
    // Without a bridge the entry is dropped silently.
    if (TVxApplication* bridge = AppBridgePtr())
        bridge->WriteLog(level, source, text, title);
}

std::string CoreDataPort::DatabaseName() {
    return CoreDM().MainConnection().DatabaseName();
}

int CoreDataPort::CompareDBVersion(const std::string& version) {
    vx::core::IRecordServices* services = vx::core::RecordServicesPtr();
    // Answers 1 when no record services are available.
    return services ? services->CompareDBVersion(version) : 1;
}

vx::DateTime CoreDataPort::ServerNow() {
    return CoreDM().ServerNow();
}

void CoreDataPort::RunInTransaction(const std::function<void()>& work) {
    vx::db::Connection& connection = CoreDM().MainConnection();
    connection.BeginTransaction();
    try {
        work();
    } catch (...) {
        // The work may already have ended the transaction, so rollback happens only when one is
        // still open; the exception is always rethrown.
        if (connection.InTransaction())
            connection.Rollback();
        throw;
    }
    // Commit runs only when the work returned normally.
    connection.Commit();
}

std::string CoreDataPort::DatabaseKind() {
    // Any backend other than Postgres is reported as "sqlite".
    return CoreDM().MainConnection().Backend() == vx::db::BackendKind::Postgres ? "postgresql"
                                                                                : "sqlite";
}

} // namespace vx::data
