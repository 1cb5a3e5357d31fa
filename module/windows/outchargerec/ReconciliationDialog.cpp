/*
 * Lays out the reconciliation dialog: a date, a run button and a summary line above two read-only
 * grids over the logic's differences and totals tables, with a single Close button. The dialog
 * owns m_logic, built from the clerk context and the institution, with its day set to today. Each
 * run copies the chosen date into the logic, reconciles and shows the logic's summary. Both grids
 * share a find and export menu.
 */
#include "windows/outchargerec/ReconciliationDialog.h"

#include "frame/ActionGuard.h"
#include "grid/GridControl.h"
#include "grid/MoneyColumnDelegate.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/DateEdits.h"
#include "windows/common/QtText.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <set>

namespace vx::outchargerec {

namespace {

using windows::GridMenuAction;

using windows::Q;

/// A read-only grid over `table` with the reconciliation's `columns`.
widgets::GridControl* MakeGrid(QWidget* parent, const char* name, MemTable& table,
                               const std::vector<core::ReconColumn>& columns) {
    widgets::GridControl* grid = windows::MakeReadOnlyGrid(parent, name, table, {});
    for (const core::ReconColumn& column : columns)
        grid->View().AddColumn(column.field, QString::fromUtf8(column.caption)).editing = false;
    grid->View().NotifyChanged();
    return grid;
}

} // namespace

ReconciliationDialog::ReconciliationDialog(const windows::ClerkContext& context, int institution,
                                           vx::DateTime today, QWidget* parent)
    : TDForm(parent), m_logic(context, institution) {
    setObjectName("ReconciliationDialog");
    setWindowTitle(Q(ReconCaption));
    m_logic.day = today.DatePart();
    auto* layout = new QVBoxLayout(Body());
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(Q("对账日期"), Body()));
    m_day = windows::MakeDateEdit(Body(), "edtReconDay");
    m_day->setDate(windows::ToQDate(m_logic.day));
    row->addWidget(m_day);
    m_run = new QPushButton(Q("对账(&R)"), Body());
    m_run->setObjectName("btnReconcile");
    row->addWidget(m_run);
    m_summary = new QLabel(Body());
    m_summary->setObjectName("lblReconSummary");
    row->addWidget(m_summary, 1);
    layout->addLayout(row);

    // DifferenceColumns is copied into a vector because MakeGrid takes one.
    m_differences = MakeGrid(Body(), "GridReconDifferences", m_logic.kbmDifferences,
                             {core::DifferenceColumns.begin(), core::DifferenceColumns.end()});
    // Widths are set by field after the columns exist; each named field must be among
    // DifferenceColumns, because ColumnByField's result is dereferenced.
    for (const auto& [field, width] : {std::pair{"Kind", 110},
                                       {"RequestId", 260},
                                       {"Command", 110},
                                       {"IAS12", 130},
                                       {"Centre", 90},
                                       {"Local", 90}})
        m_differences->View().ColumnByField(field)->width = width;
    m_differences->View().NotifyChanged();
    m_totals = MakeGrid(Body(), "GridReconTotals", m_logic.kbmTotals, core::TotalsColumns());
    m_totals->View().ColumnByField("Command")->width = 110;
    m_totals->View().NotifyChanged();
    // Money columns are found from the totals table's field types, so any Currency field gets the
    // money delegate without being listed by name.
    std::set<std::string> money;
    for (const core::ReconColumn& column : core::TotalsColumns())
        if (m_logic.kbmTotals.Def(m_logic.kbmTotals.FieldIndex(column.field)).type ==
            FieldType::Currency)
            money.insert(column.field);
    // The delegate is parented to the table view, which owns it from then on.
    m_totals->TableView()->setItemDelegate(
        new widgets::MoneyColumnDelegate(m_logic.kbmTotals, money, m_totals->TableView()));
    // Each grid gets the find and export entries, with its own name passed to AddGridMenu.
    for (auto [grid, name] :
         {std::pair{m_differences, "对账差异"}, std::pair{m_totals, "对账合计"}})
        windows::AddGridMenu(
            *this, *grid, name,
            {{"查找(&F)", GridMenuAction::Find}, {"导出到EXECL文件(E)", GridMenuAction::Export}});
    layout->addWidget(windows::Level(Body(), "差异", m_differences), 3);
    layout->addWidget(windows::Level(Body(), "各命令合计", m_totals), 2);

    OkButton()->setText(Q("关闭"));
    // Only Close remains, since the dialog has nothing to accept or cancel.
    CancelButton()->hide();
    // The run button goes through the frame's guard like the other buttons.
    ConnectGuarded(m_run, &QPushButton::clicked, this, [this] { Run(); });
    resize(1180, 640);
}

ReconciliationDialog::~ReconciliationDialog() = default;

void ReconciliationDialog::Run() {
    // The date is read on every run, so a changed date takes effect on the next click.
    m_logic.day = windows::FromQDate(m_day->date());
    // Whatever the centre answers, the line says nothing stale.
    m_summary->clear();
    // If Reconcile throws, the summary stays empty.
    m_logic.Reconcile();
    m_summary->setText(Q(m_logic.Summary()));
}

} // namespace vx::outchargerec
