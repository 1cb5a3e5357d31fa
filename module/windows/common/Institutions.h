#pragma once
// The institution list of the matching windows: only the top-level institutions are offered.
#include "memtable/MemTable.h"

namespace vx::windows {

/// Deletes the sub-institutions (IAA01A above 0) from a loaded institution list and leaves it
/// on its first row. Done before an institution is chosen, so the choice is one the box offers.
void KeepTopInstitutions(vx::MemTable& institutions);

} // namespace vx::windows
