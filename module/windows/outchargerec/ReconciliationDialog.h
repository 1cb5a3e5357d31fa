#pragma once
// The charge-record window's reconciliation dialog: the day to reconcile (today when it opens),
// 对账, then the differences and the totals per command in two read-only grids with the
// standard grid menu (export to .xlsx among it), and a line that says how it came out.
#include "frame/forms/TDForm.h"
#include "windows/outchargerec/ReconciliationLogic.h"

class QDateEdit;
class QLabel;
class QPushButton;

namespace vx::widgets {
class GridControl;
}

namespace vx::outchargerec {

class ReconciliationDialog : public TDForm {
    Q_OBJECT
public:
    ReconciliationDialog(const windows::ClerkContext& context, int institution, vx::DateTime today,
                         QWidget* parent);
    ~ReconciliationDialog() override;

    ReconciliationLogic& Logic() { return m_logic; }
    QDateEdit* DayEdit() const { return m_day; }
    QPushButton* ReconcileButton() const { return m_run; }
    QLabel* SummaryLabel() const { return m_summary; }
    widgets::GridControl& Differences() { return *m_differences; }
    widgets::GridControl& Totals() { return *m_totals; }

private:
    void Run();

    ReconciliationLogic m_logic;
    QDateEdit* m_day = nullptr;
    QPushButton* m_run = nullptr;
    QLabel* m_summary = nullptr;
    widgets::GridControl* m_differences = nullptr;
    widgets::GridControl* m_totals = nullptr;
};

} // namespace vx::outchargerec
