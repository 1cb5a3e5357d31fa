#pragma once
// The simulated centre's memory, one per institution's centre and shared by every workstation
// of the hospital: its tables live where the institution's parameter 演示接口/中心数据库 says,
// by default beside the hospital database (SQLite: the file VXSI_Demo.db in the hospital
// database's folder) or in it (PostgreSQL: the hospital database's own schema). The driver
// reaches them over one connection of its own to the hospital database (the centre's SQLite
// file attached to it), so a settlement commits the centre's side and the hospital's IAS1 row
// in one transaction. A host that shares no database gets the centre in its work folder and
// no hospital rows.
//
// Texts run through Sql(), where "{Table}" stands for the centre's table Table wherever it
// lives. Two tables belong to the driver itself:
//
//   DemoCounters (Name, LastValue)     running numbers (transaction numbers and the like)
//   DemoJournal  (Serial, Code, IAA01, Result, Note, At)   every command the centre answered
#include "db/Connection.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>

namespace vx::demo {

/// Where a centre lives and how the driver reaches it.
struct CentreLocation {
    std::string connectionText; ///< what the driver opens
    std::string attachFile;     ///< SQLite: the centre's own file, attached; empty when none
    std::string schema;         ///< qualifier of the centre's tables; empty: unqualified
    bool hospital = false;      ///< the connection reaches the hospital's tables (IAS1)
    std::string file;           ///< the centre's own SQLite file, created when opened; or empty

    /// Identifies the centre: institutions with one location share one state.
    std::string Key() const { return connectionText + '\n' + attachFile + '\n' + schema; }
};

/// The hospital database as the host shares it: its connection text; empty when none.
struct HospitalDatabase {
    std::string connectionText;
};

/// The location of a centre from the parameter 演示接口/中心数据库 (`setting`, may be empty):
/// with a SQLite hospital database a file name or path (relative to the hospital database's
/// folder; default VXSI_Demo.db), with PostgreSQL a schema name in the hospital database
/// (default: the hospital's own schema); without a hospital database a file in `workFolder`.
/// Touches no file. Throws VxError for a schema name that is not a plain name.
CentreLocation ResolveCentreLocation(const HospitalDatabase& hospital, const std::string& setting,
                                     const std::string& workFolder);

class DemoState {
public:
    static constexpr const char* FileName = "VXSI_Demo.db";
    static constexpr const char* AttachedName = "vxsi_centre";

    /// Opens the location and creates the driver's tables when missing. Throws DbError /
    /// VxError.
    explicit DemoState(CentreLocation location);

    db::Connection& Db() { return *m_connection; }
    const CentreLocation& Location() const { return m_location; }
    /// Whether IAS1 rows are written with the centre's work.
    bool ReachesHospital() const { return m_location.hospital; }

    /// `text` with every "{Table}" replaced by the centre's table.
    std::string Sql(const std::string& text) const;
    /// "create unique index if not exists" of a centre table; `rest` follows the table
    /// ("(IAA01, VAI01) where State = 1").
    void CreateUniqueIndex(const std::string& name, const std::string& table,
                           const std::string& rest);
    /// Runs `create` ("create table if not exists" and seed rows) in a transaction that no
    /// other driver runs at the same time, unless `lastTable`, the last table it creates,
    /// already exists.
    void Prepare(const std::string& lastTable, const std::function<void()>& create);

    /// A column a later driver added to a centre table: its name and declaration.
    struct Column {
        const char* name;
        const char* declaration; ///< "varchar(64) not null default ''"
    };
    /// Adds the columns `table` lacks, so that a centre made by an older driver keeps working;
    /// a table found complete is not probed again. Runs in the connection's transaction, or in
    /// one of its own that no other driver runs at the same time.
    void AddMissingColumns(const std::string& table, std::initializer_list<Column> columns);

    /// The next value of a named running number, from 1; kept across restarts and unique among
    /// workstations. Runs in the connection's transaction, or in one of its own.
    std::int64_t NextNumber(const std::string& name);
    /// Records one answered command; the note must not hold parameter values.
    void Journal(int code, int institution, int result, const std::string& note);

private:
    bool HasTable(const std::string& table);
    bool HasColumn(const std::string& table, const std::string& column);
    std::int64_t AdvanceCounter(const std::string& name);

    CentreLocation m_location;
    std::unique_ptr<db::Connection> m_connection;
    std::set<std::string> m_completeTables; ///< tables AddMissingColumns found complete
};

/// The current local time as "YYYY-MM-DD HH:NN:SS".
std::string NowText();

} // namespace vx::demo
