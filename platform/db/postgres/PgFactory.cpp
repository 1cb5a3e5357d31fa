/*
 * Creates the PostgreSQL session backend for the given settings, connecting at once; a connection
 * failure propagates from PgSession's constructor.
 */
#include "db/Backend.h"
#include "db/postgres/PgSession.h"

namespace vx::db::detail {

std::unique_ptr<SessionBackend> OpenPostgresSession(const ConnectionString& settings,
                                                    bool readOnly) {
    return std::make_unique<postgres::PgSession>(settings, readOnly);
}

} // namespace vx::db::detail
