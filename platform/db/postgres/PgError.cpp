/*
 * Sorts a five-character SQLSTATE into an error category, by its two-character class or by exact
 * code. Lost-connection codes are tested first. Anything else, including an empty or wrong-length
 * state, is Other.
 */
#include "db/postgres/PgError.h"

namespace vx::db::postgres {

ErrorCategory CategoryOfSqlState(std::string_view state) {
    if (state.size() != 5)
        return ErrorCategory::Other;
    const std::string_view cls = state.substr(0, 2);
    if (cls == "08" || state == "57P01" || state == "57P02" || state == "57P03")
        return ErrorCategory::ConnectionLost;
    if (cls == "28" || state == "3D000")
        return ErrorCategory::Connection;
    if (state == "57014" || state == "55P03")
        return ErrorCategory::Timeout; // statement_timeout fired; a lock was not granted
    if (cls == "23")
        return ErrorCategory::Constraint;
    if (cls == "42")
        return ErrorCategory::Syntax;
    return ErrorCategory::Other;
}

} // namespace vx::db::postgres
