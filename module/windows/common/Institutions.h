#pragma once
// The institution lists of the windows.
#include "memtable/MemTable.h"

namespace vx::windows {

/// Deletes every sub-institution (IAA01A above 0) from a list of statement 2251, so the first
/// row is the first top-level institution and only those can be chosen. A root has no parent:
/// 0, or -1 where the tree marks its roots so. A list without IAA01A stays as it is; the
/// cursor ends on the first row.
void KeepTopInstitutions(vx::MemTable& institutions);

} // namespace vx::windows
