#pragma once
// Copies of loaded rows that the window's lists and dialogs need.
#include "memtable/MemTable.h"

#include <string>

namespace vx::inptmanage {

/// `target` becomes `source`'s columns, all writable, holding `source`'s rows in order.
void CopyTable(const vx::MemTable& source, vx::MemTable& target);
/// As CopyTable, plus a Boolean column `flag`, false on every row.
void CopyWithFlag(const vx::MemTable& source, vx::MemTable& target, const std::string& flag);

} // namespace vx::inptmanage
