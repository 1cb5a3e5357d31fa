#pragma once
// The institution list of the clerk's windows (statement 2251).
#include "memtable/MemTable.h"

namespace vx::windows {

/// Removes the sub-institutions (IAA01A above 0) from `institutions`, so that the first
/// institution a window chooses is one its box offers; the list is left on its first row. A
/// list without IAA01A is left as it is.
void DropSubInstitutions(MemTable& institutions);

} // namespace vx::windows
