#pragma once
// Creates or resets the demo database on either backend: a small, realistic hospital
// (dictionaries, departments, staff, diseases, the charge catalogue, patients, outpatient
// visits with bills, fee details and checkouts, a few inpatient stays) and the insurance side
// (two institutions served by the demo driver, their sub-centres, parameters, catalogues and
// matches), plus the host's users, rights and settings. Everything runs in one transaction
// and is drawn from a fixed seed: the same options give the same rows.
#include "values/DateTime.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vx::db {
class Connection;
}

namespace vx::host::demo {

class DemoSchema;

enum class DemoSize {
    Small, ///< a few dozen patients, the base catalogue
    Large, ///< 100,000 charge items and 100,000 fee details, for measurements
};

struct DemoOptions {
    DemoSize size = DemoSize::Small;
    /// The day the demo hospital lives on: visits lie in the days before it. A default value
    /// means today, so that the windows' default date ranges find them.
    DateTime today;
    /// Rows per INSERT statement; 0 lets the writer choose. Tests write one row at a time to
    /// show that no row ever reaches the database before the rows it refers to.
    int rowsPerStatement = 0;
    /// Progress lines for a person watching (the command prints them on stderr).
    std::function<void(const std::string&)> progress;
};

/// The database version the demo schema stands for (dbo.Get_SYS_DBVer()).
inline constexpr const char* DemoDatabaseVersion = "2.20.0";

/// The driver library both demo institutions name.
inline constexpr const char* DemoDriverFile = "libVXSI_Demo.so";

struct DemoCounts {
    std::vector<std::pair<std::string, std::int64_t>> rows; ///< per table, in writing order
    std::int64_t Of(const std::string& table) const;
};

/// Drops the schema's objects, creates them again and fills them. Throws DbError or VxError;
/// the database is then left as it was.
DemoCounts GenerateDemoDatabase(db::Connection& connection, const DemoSchema& schema,
                                const DemoOptions& options);

/// Options from the command's size word ("small" or "large"); throws VxError otherwise.
DemoSize ParseDemoSize(const std::string& word);

} // namespace vx::host::demo
