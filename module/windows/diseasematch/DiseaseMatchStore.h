#pragma once
// Stores a disease match through the disease match record's save.
#include "windows/diseasematch/DiseaseMatchEditor.h"

namespace vx::diseasematch {

/// One row of the record filled from `row` (unknown columns ignored) and saved.
void StoreDiseaseMatch(const DiseaseMatchRow& row);

} // namespace vx::diseasematch
