/*
 * Runs one institution's reconciliation day and keeps the two memory tables and the summary line
 * in step with its result. Each time m_result changes, both tables are refilled from it, so the
 * dialog's grids show the current result, or an empty one.
 */
#include "windows/outchargerec/ReconciliationLogic.h"

#include "errors/VxError.h"

namespace vx {

ReconciliationLogic::ReconciliationLogic(const windows::ClerkContext& context, int institution)
    : m_context(context), m_institution(institution) {
    // The tables are filled from the empty result, so the grids have something to bind to before
    // the first 对账.
    core::FillDifferenceTable(m_result, kbmDifferences);
    core::FillTotalsTable(m_result, kbmTotals);
}

void ReconciliationLogic::Reconcile() {
    if (m_institution <= 0)
        throw VxError("请先选择保险机构！");
    // A default-constructed DateTime stands for "no day entered".
    if (day == vx::DateTime())
        throw VxError("请输入对账日期！");
    windows::InsuranceCentre& centre = m_context.Centre();
    // Adapts the clerk context's centre to the port ReconcileDay expects, with the logic's
    // institution bound into every command.
    const core::ReconCentre port{[this, &centre](core::InsuranceCommand command, std::string& xml) {
                                     return centre.Execute(command, m_institution, xml);
                                 },
                                 [&centre] { return centre.LastError(); }};
    // A failed run leaves nothing of the one before it on show.
    m_summary.clear();
    m_result = {};
    core::FillDifferenceTable(m_result, kbmDifferences);
    core::FillTotalsTable(m_result, kbmTotals);
    m_result = ReconcileDay(m_context.Data(), port, m_institution, day.ToDateText());
    core::FillDifferenceTable(m_result, kbmDifferences);
    core::FillTotalsTable(m_result, kbmTotals);
    // The totals can differ only where a difference explains it.
    if (m_result.Clean())
        m_summary = outchargerec::ReconClean;
    else
        m_summary = "对账完成，发现 " + std::to_string(m_result.differences.size()) + " 处差异";
}

} // namespace vx
