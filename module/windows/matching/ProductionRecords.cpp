/*
 * Supplies the production records behind the batch runs, and the store that appends and saves one
 * match row.
 */
#include "windows/matching/MatchRecords.h"

#include "records/THosItem.h"
#include "records/TMatchInfo.h"

namespace vx::matching {

BatchRecordMaker ProductionRecords() {
    return [](BatchKind kind) -> std::unique_ptr<BatchRecord> {
        // Report and undo-report batches work on hospital item records and have no save step.
        // Every other kind works on match records, and its save step saves the first row.
        if (kind == BatchKind::Report || kind == BatchKind::UndoReport)
            return std::make_unique<ExchangeBatchRecord>(TVXSIDataSet::Create<THosItem>(),
                                                         /*matchRecord*/ false, nullptr);
        return std::make_unique<ExchangeBatchRecord>(
            TVXSIDataSet::Create<TMatchInfo>(), /*matchRecord*/ true, [](TVXSIDataSet& record) {
                auto& match = static_cast<TMatchInfo&>(record);
                match.First();
                match.SaveCurrentRow();
            });
    };
}

std::function<void(const std::map<std::string, Variant>& row)> ProductionMatchStore() {
    return [](const std::map<std::string, Variant>& row) {
        auto match = TVXSIDataSet::Create<TMatchInfo>();
        match->Append();
        // Row entries whose name matches no field of the match table are skipped.
        for (const auto& [name, value] : row)
            if (Field* field = match->Table().FindField(name))
                field->SetValue(value);
        match->Post();
        match->First();
        match->SaveCurrentRow();
    };
}

} // namespace vx::matching
