#pragma once
// The charge-record window's daily reconciliation, without widgets: one institution's day at
// the centre against the journal, as a list of differences and a table of totals per command,
// with the line the dialog shows under them.
#include "insurance/Reconciliation.h"
#include "memtable/MemTable.h"
#include "values/DateTime.h"
#include "windows/common/ClerkContext.h"

#include <string>

namespace vx {

namespace outchargerec {
inline constexpr const char* ReconCaption = "与中心对账";
inline constexpr const char* ReconClean = "对账完成，本地与中心一致";
} // namespace outchargerec

class ReconciliationLogic {
public:
    /// `context` outlives the logic (the window's logic owns what it refers to).
    ReconciliationLogic(const windows::ClerkContext& context, int institution);

    /// The day reconciled; today's date when the dialog opens.
    vx::DateTime day;

    /// 对账: asks the centre for the day and fills the tables and the summary. The
    /// institution must be chosen; the centre's refusals raise VxError.
    void Reconcile();

    int Institution() const { return m_institution; }
    /// What the last run found (empty before the first).
    const core::ReconResult& Result() const { return m_result; }
    /// ReconClean, or how many differences were found; empty before the first run.
    const std::string& Summary() const { return m_summary; }

    /// The differences (core::DifferenceColumns) and totals (core::TotalsColumns).
    vx::MemTable kbmDifferences, kbmTotals;

private:
    const windows::ClerkContext& m_context;
    const int m_institution;
    core::ReconResult m_result;
    std::string m_summary;
};

} // namespace vx
