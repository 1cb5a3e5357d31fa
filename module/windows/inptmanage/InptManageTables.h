#pragma once
// Copies of loaded rows that the window's lists and dialogs need.
#include "memtable/MemTable.h"

#include <string>

namespace vx::inptmanage {

/// `target` becomes `source`'s columns, all writable, holding `source`'s rows in order.
void CopyTable(const vx::MemTable& source, vx::MemTable& target);
/// As CopyTable, plus a Boolean column `flag`, false on every row; the columns named in
/// `booleans` become Boolean (a 0/1 column shown as a check box).
void CopyWithFlag(const vx::MemTable& source, vx::MemTable& target, const std::string& flag,
                  std::initializer_list<const char*> booleans = {});

} // namespace vx::inptmanage
