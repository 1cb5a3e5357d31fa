#pragma once
// The institution box of the clerk's windows: one item per institution of the list, the name
// shown and the IAA01 as the item's data.
#include "memtable/MemTable.h"

class QComboBox;

namespace vx::windows {

/// Empties `box` and fills it from `institutions` (IAA01, IAA03), after an empty first item
/// (data 0) when `withBlank`. A list not loaded, or without those columns, gives no items. The
/// caller decides the current item and keeps its own handlers quiet meanwhile.
void FillInstitutionBox(QComboBox& box, const MemTable& institutions, bool withBlank = false);
/// FillInstitutionBox without a blank item, `current` (an IAA01) made the chosen item; none is
/// chosen when the list lacks it.
void FillInstitutionBoxOn(QComboBox& box, const MemTable& institutions, int current);

} // namespace vx::windows
