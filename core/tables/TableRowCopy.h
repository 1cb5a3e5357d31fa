#pragma once
// Copying a loaded row into a helper's edit buffer, column by column where the names agree.
#include "memtable/MemTable.h"

namespace vx::core {

/// For every field of `source` that `target` also has (case-blind), writes the value of the
/// source's current row into `target`'s edit buffer, which must be editing or inserting.
void CopyCurrentColumns(const vx::MemTable& source, vx::MemTable& target);

/// As CopyCurrentColumns from the source's first row; every shared column becomes null when
/// the source has no row.
void CopyMatchingColumns(vx::MemTable& source, vx::MemTable& target);

} // namespace vx::core
