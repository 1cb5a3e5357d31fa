#include "insurance/Reconciliation.h"

namespace vx {

std::vector<core::ReconTransaction> ReadJournalDay(data::DataPort& data, int institution,
                                                   const std::string& date) {
    const vx::DateTime day = core::ParseReconDay(date);
    vx::MemTable rows;
    data.BoundRows(ReconJournalStatement,
                   {{"IAA01", vx::Variant(institution)},
                    {"DayStart", vx::Variant(day)},
                    {"DayEnd", vx::Variant(day.AddDays(1))}},
                   rows, "保险对账");
    return core::ReadJournalEntries(rows);
}

core::ReconResult ReconcileDay(data::DataPort& data, const core::ReconCentre& centre,
                               int institution, const std::string& date) {
    // The centre's date is checked first: a bad day never reaches the database or the centre.
    core::ParseReconDay(date);
    return core::Reconcile(institution, date, centre, ReadJournalDay(data, institution, date));
}

} // namespace vx
