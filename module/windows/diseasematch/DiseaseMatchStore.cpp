/*
 * Saves one disease match. It creates the match record, appends a row, copies each value whose
 * column the record has, posts the row, moves to the first row and saves it.
 */
#include "windows/diseasematch/DiseaseMatchStore.h"

#include "records/TIBO1MatchInfo.h"

namespace vx::diseasematch {

void StoreDiseaseMatch(const DiseaseMatchRow& row) {
    auto match = TVXSIDataSet::Create<TIBO1MatchInfo>();
    match->Append();
    for (const auto& [name, value] : row)
        if (Field* field = match->Table().FindField(name))
            field->SetValue(value);
    match->Post();
    match->First();
    match->SaveCurrentRow();
}

} // namespace vx::diseasematch
