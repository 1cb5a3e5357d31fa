/*
 * A small support window that loads the connection summary and the institution table from
 * FrameCheckLogic. It shows them as a label above a grid, with a refresh button that reloads both.
 */
#include "windows/framecheck/TfrmVxFrameCheck.h"

#include "frame/ActionGuard.h"
#include "grid/GridControl.h"
#include "services/GridLayout.h"
#include "windows/WindowPorts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

TfrmVxFrameCheck::TfrmVxFrameCheck(QWidget* parent)
    : TCForm(parent), m_logic(windows::MakeHostDataPort()) {
    setWindowTitle("窗口框架检查");
    auto* layout = new QVBoxLayout(Body());
    m_summary = new QLabel(Body());
    m_grid = new vx::widgets::GridControl(Body());
    m_grid->setObjectName("grdIAA1");
    m_grid->SetDataSet(&m_logic.Institutions());
    m_grid->View().Options().autoColumnWidth = true;
    m_grid->View().Options().rowNumbers = true;
    auto* refresh = new QPushButton("刷新(&R)", Body());
    layout->addWidget(m_summary);
    layout->addWidget(m_grid);
    layout->addWidget(refresh, 0, Qt::AlignRight);
    vx::ConnectButton(refresh, this, [this] { Reload(); });
    resize(800, 480);
}

void TfrmVxFrameCheck::AfterConstruction() {
    TCForm::AfterConstruction();
    // The first load runs after construction, guarded in the same way as the refresh button.
    vx::RunGuarded(this, [this] { Reload(); });
}

void TfrmVxFrameCheck::Reload() {
    m_logic.Load();
    m_summary->setText(QString::fromStdString(m_logic.Summary()));
    // The table gets its fields from the first load; the columns and the saved layout follow.
    if (m_grid->View().ColumnCount() == 0 && m_logic.Institutions().FieldCount() > 0) {
        m_grid->View().CreateAllColumns();
        vx::module::LoadGridLayout(m_grid->View());
    }
}

} // namespace vx
