#pragma once
// The hospital database's procedures and server functions that the host provides as C++
// handlers (the database layer calls them for "exec NAME ..." and "select dbo.NAME()"):
//
//   exec Core_NewID 'TABLE', 'COLUMN', :id output   next key of TABLE.COLUMN; without an
//                                                    output argument the key comes back as a
//                                                    one-row result with the column NewID
//   select dbo.Get_SYS_DBVer()                       the database version from Core_Settings
#include <cstdint>
#include <string>
#include <string_view>

namespace vx::db {
class Connection;
}

namespace vx::host {

/// Registers the handlers with the process's procedure registry; calling again is harmless.
void RegisterHostProcedures();

/// The next key of `table`.`column`: one above both the last key handed out and the largest
/// key in the table, so rows written without the counter never collide. Runs in the
/// connection's transaction, or in one of its own when there is none; on PostgreSQL the
/// counter row stays locked until that transaction ends, so concurrent callers queue.
/// Throws VxError for a table or column that does not exist, DbError from the database.
std::int64_t NextKey(db::Connection& connection, std::string_view table, std::string_view column);
/// As NextKey, for `count` new rows at once: the first of `count` consecutive keys.
std::int64_t ReserveKeys(db::Connection& connection, std::string_view table,
                         std::string_view column, std::int64_t count);

/// `DBVer` of Core_Settings; empty when the setting or the table is missing.
std::string DatabaseVersion(db::Connection& connection);

} // namespace vx::host
