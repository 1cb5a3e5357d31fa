#pragma once
// Rows of a statement as text for the command line: an aligned table for people, or one JSON
// object {"rows":[{column: value, ...}, ...]} for scripts.
#include "values/RowSource.h"

#include <string>

namespace vx::host {

/// Reads the remaining rows. Columns are padded by display width (a Chinese character counts
/// two); NULL shows as "NULL". Ends with a line "(N 行)".
std::string RowsAsTable(IRowSource& rows);

/// Reads the remaining rows. Numbers stay numbers (money with its exact decimals), NULL is
/// null, dates are "YYYY-MM-DD HH:NN:SS" texts, everything else a string.
std::string RowsAsJson(IRowSource& rows);

/// Terminal columns a text takes: East Asian wide characters count two.
std::size_t DisplayWidth(std::string_view text);

} // namespace vx::host
