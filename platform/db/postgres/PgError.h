#pragma once
// SQLSTATE codes to error categories.
#include "db/DbError.h"

#include <string_view>

namespace vx::db::postgres {

/// The category of a statement failure with this SQLSTATE (an empty one: Other).
ErrorCategory CategoryOfSqlState(std::string_view sqlState);

} // namespace vx::db::postgres
