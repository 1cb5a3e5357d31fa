#pragma once
// The module's data module: the connection to the hospital database (the host's shared one
// or an own one from its connection string), the optional read-only second connection, the
// one routine every statement runs through (connection choice, logging, debug script, roll
// back on error), statements by SQL number, memory-table loading and handler suspension.
// The grid and edit look lives in CoreDMLook.
#include "data/SqlArg.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "memtable/MemTable.h"

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

namespace vx {

class IUnknown;

/// A memory table's handlers kept while suspended.
struct TDBSaveEvent {
    vx::MemTable* dataset = nullptr;
    vx::TableHandler afterScroll, beforeScroll, afterPost, beforePost;
};

/// Bits of RestoreEvents' fire flags.
namespace FireEvents {
constexpr int AfterScroll = 1, BeforeScroll = 2, AfterPost = 4, BeforePost = 8, AfterDelete = 16,
              BeforeDelete = 32;
}

class TCoreDM final {
public:
    using FieldCallback = std::function<void(vx::MemTable&)>;

    TCoreDM();
    ~TCoreDM();
    TCoreDM(const TCoreDM&) = delete;
    TCoreDM& operator=(const TCoreDM&) = delete;

    // --- connections
    /// The host's shared connection object (an IVXDbConnection); null detaches it.
    void SetConnectionObject(vx::IUnknown* connection);
    /// Own connection from the host's connection string, opened on first use.
    void SetConnectionString(const std::string& text);
    void SetCommandTimeout(int seconds);
    int CommandTimeout() const { return m_commandTimeout; }
    /// Logs statements (level 4) and failures (level 5) of the main connection; a lost server
    /// closes it and tells the host. Only in connection-string mode.
    void InstallExecuteHandlers();
    void RemoveExecuteHandlers();
    /// Closes and opens the main connection again; a failure leaves it closed, unreported.
    /// After a lost server this is the only way back: statements fail until then.
    void Reconnect();
    vx::db::Connection& MainConnection();
    vx::db::Connection& SlaveConnection();
    bool HasOwnSlave() const { return static_cast<bool>(m_slave); }

    // --- statements
    std::unique_ptr<vx::db::Query> NewQuery(bool checkParameters);
    void ExecuteDataSet(vx::db::Query& query, bool open, int logLevel, const std::string& remark,
                        bool logDetail, bool rollbackOnError, bool useConnectionExecute);
    /// kind 1 opens, kind 2 executes (both with roll back and detail log); others set the text.
    void RunSQLNumber(vx::db::Query& query, int sqlNumber, std::span<const SqlArg> args, int kind);
    void ExecSQLText(vx::db::Query* query, const std::string& text, bool execute);
    void ExecSQLNumber(vx::db::Query* query, int sqlNumber, bool execute,
                       std::span<const SqlArg> args);
    std::string GetSQL(int sqlNumber);
    /// The repository text, refused when it names an unknown statement, with the arguments in.
    std::string GetFormattedSQL(int sqlNumber, std::span<const SqlArg> args);

    // --- memory tables
    void OpenSQLTextIntoMemTable(vx::MemTable& table, const std::string& text,
                                 const FieldCallback& callback, bool useConnectionExecute,
                                 bool rebuild, bool keepReadOnly);
    void OpenSQLNumberIntoMemTable(vx::MemTable& table, int sqlNumber,
                                   const FieldCallback& callback, bool useConnectionExecute,
                                   bool rebuild, bool keepReadOnly);
    void OpenFormattedSQLIntoMemTable(vx::MemTable& table, std::span<const SqlArg> args,
                                      const FieldCallback& callback, bool useConnectionExecute,
                                      bool rebuild, bool keepReadOnly, int sqlNumber);
    /// Empty field name: the first field. Empty separator: CR LF.
    void LookupValue(const std::string& text, const std::string& fieldName, std::string& result,
                     const std::string& separator, bool allRows);
    void LookupSQLNumber(int sqlNumber, std::span<const SqlArg> args, std::string& result,
                         bool allRows, const std::string& fieldName);
    vx::DateTime ServerNow();
    void RollbackTransaction();
    void CopyStructure(vx::MemTable& table, const vx::MemTable& source, bool writable);
    void CopyStructure(vx::MemTable& table, const vx::IRowSource& source, bool writable);
    static void MakeFieldsWritable(vx::MemTable& table, bool skip);
    void SuspendEvents(vx::MemTable& table);
    void RestoreEvents(vx::MemTable& table, int fireFlags);

    // --- logging
    void LogStatement(const vx::db::Query& query, int level, const std::string& remark);
    static std::string BuildDebugScript(const vx::db::Query& query);

    /// Refuses a repository text that names a missing or empty statement.
    static void CheckFetchedText(const std::string& text);

private:
    /// Main or slave by "--UseSlave"; a query on a third connection keeps it.
    void BindChosenConnection(vx::db::Query& query);
    void RollbackAfterFailure(const vx::db::Query& query, int logLevel, const std::string& remark);
    void LoadQueryIntoMemTable(vx::MemTable& table, vx::db::Query& query,
                               const FieldCallback& callback, bool rebuild, bool keepReadOnly);
    void OpenCheckedTextIntoMemTable(vx::MemTable& table, const std::string& text,
                                     const FieldCallback& callback, bool useConnectionExecute,
                                     bool rebuild, bool keepReadOnly);
    void OnAfterExecute(const std::string& statement, const vx::db::DbError* error);
    void EnsureMainOpen();
    /// Why the host's database cannot be opened; empty when that is not known.
    std::string MissingConnectionCause() const;

    std::shared_ptr<vx::db::Connection> m_main;
    std::shared_ptr<vx::db::Connection> m_slave; ///< null: statements use the main connection
    bool m_sharedMain = false;
    std::string m_connectionString;
    int m_commandTimeout = vx::db::Connection::DefaultCommandTimeout;
    bool m_handlersInstalled = false;
    bool m_lost = false; ///< the server went away; cleared by Reconnect

    std::map<vx::MemTable*, TDBSaveEvent> m_saveEvents;
};

/// The data module; throws VxError when it does not exist.
TCoreDM& CoreDM();
TCoreDM* CoreDMPtr();
/// The lifecycle listener: created on 0 when absent, freed on 1, kept on 2.
void CoreDMListener(std::uint8_t event);

} // namespace vx
