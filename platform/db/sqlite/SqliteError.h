#pragma once
// SQLite result codes to error categories.
#include "db/DbError.h"

#include <string>

struct sqlite3;

namespace vx::db::sqlite {

enum class Phase { Open, Prepare, Step };

/// `extendedCode` is an extended result code; `timedOut` tells an interrupt that the command
/// time-out caused from any other.
ErrorCategory CategoryOf(int extendedCode, Phase phase, bool timedOut);

/// Why a database file could not be opened, in the user's words, with SQLite's own text.
std::string OpenFailureCause(const DbError& error);

/// A DbError with the connection's current message.
DbError MakeError(sqlite3* db, int code, Phase phase, bool timedOut = false);

} // namespace vx::db::sqlite
