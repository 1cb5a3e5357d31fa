#pragma once
// What the exchange records need beyond the table store (tables/TableStore.h, through which
// they run statements by SQL number): the database's schema version, the operator, a query
// text that record code itself built (the payment query of an institution followed by a typed
// condition), a column check, and the two logs. The module installs its implementation at
// start; tests install their own.
#include "memtable/MemTable.h"

#include <memory>
#include <string>

namespace vx::core {

struct RecordUser {
    int employeeId = 0; ///< 0 when the operator has none
    std::string name;
};

class IRecordServices {
public:
    virtual ~IRecordServices() = default;
    /// 1 when the database is newer than `version`, -1 when older, 0 when equal.
    virtual int CompareDBVersion(const std::string& version) = 0;
    /// The operator the host has logged in.
    virtual RecordUser CurrentUser() = 0;
    /// Runs `text` (built by record code, never from user input) and loads its rows into
    /// `into`, fields rebuilt from the columns. Database errors reach the caller.
    virtual void OpenText(const std::string& text, MemTable& into) = 0;

    /// True when `table` (a name from record code) has `column`, case-blind. By default the
    /// table's columns are read with OpenText from a query that returns no rows; a missing
    /// table is a database error.
    virtual bool HasColumn(const std::string& table, const std::string& column);
    /// The host log (level 0 information, 4 statement text, 5 failure). By default nothing:
    /// services without a host keep no log.
    virtual void WriteLog(int level, const std::string& source, const std::string& text,
                          const std::string& title) {}
    /// One line of the module's own daily log. By default nothing.
    virtual void WriteModuleLog(const std::string& message) {}
};

/// Installs the process's services (null removes them). Returns the previous ones.
std::shared_ptr<IRecordServices> InstallRecordServices(std::shared_ptr<IRecordServices> services);
/// The installed services; throws VxError when none.
IRecordServices& RecordServices();
IRecordServices* RecordServicesPtr();

} // namespace vx::core
