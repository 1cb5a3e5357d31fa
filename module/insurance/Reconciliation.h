#pragma once
// The module's side of the daily reconciliation: the hospital's completed money transactions of
// a day read from the journal through the data port, compared with what the institution's
// centre answers (see core's DailyReconciliation for the rules).
#include "data/DataPort.h"
#include "reconciliation/DailyReconciliation.h"

#include <string>
#include <vector>

namespace vx {

/// The journal's completed entries of an institution and day; bound :IAA01, :DayStart, :DayEnd.
inline constexpr int ReconJournalStatement = 2791;

/// The completed journal entries of `institution` whose time falls on `date` (YYYY-MM-DD).
std::vector<core::ReconTransaction> ReadJournalDay(data::DataPort& data, int institution,
                                                   const std::string& date);

/// Reconciles `institution`'s day `date` (YYYY-MM-DD) with its centre. Throws VxError as
/// core::Reconcile does, or with the database's reason.
core::ReconResult ReconcileDay(data::DataPort& data, const core::ReconCentre& centre,
                               int institution, const std::string& date);

} // namespace vx
