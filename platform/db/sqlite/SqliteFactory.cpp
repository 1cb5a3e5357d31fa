/*
 * Creates the SQLite session backend from connection settings, a read-only flag and a lock-wait
 * time-out in seconds.
 */
#include "db/Backend.h"
#include "db/sqlite/SqliteSession.h"

namespace vx::db::detail {

std::unique_ptr<SessionBackend> OpenSqliteSession(const ConnectionString& settings, bool readOnly,
                                                  int timeoutSeconds) {
    return std::make_unique<sqlite::SqliteSession>(settings, readOnly, timeoutSeconds);
}

} // namespace vx::db::detail
