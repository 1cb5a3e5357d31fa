#pragma once
// Reading the current row of a memory table as the windows do: a missing field, a null value,
// a closed or empty table all read as nothing (0 or ""), so a window asks "is there a row" once
// and reads values without guarding each one.
#include "memtable/MemTable.h"

#include <string>
#include <string_view>

namespace vx::data {

/// Open and holding rows.
bool Loaded(const vx::MemTable& table);
/// The current row's integer; 0 for a missing field, null, or no row.
int CurrentInt(const vx::MemTable& table, std::string_view field);
/// The current row's text; "" for a missing field or no row.
std::string CurrentText(const vx::MemTable& table, std::string_view field);

} // namespace vx::data
