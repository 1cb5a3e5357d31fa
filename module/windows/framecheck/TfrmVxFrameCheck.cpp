#include "windows/framecheck/TfrmVxFrameCheck.h"

#include "data/MemTableModel.h"
#include "frame/ActionGuard.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmVxFrameCheck::TfrmVxFrameCheck(QWidget* parent) : TCForm(parent) {
    setWindowTitle("窗口框架检查");
    auto* layout = new QVBoxLayout(Body());
    m_summary = new QLabel(Body());
    auto* grid = new QTableView(Body());
    grid->setObjectName("grdIAA1");
    grid->setModel(new vx::widgets::MemTableModel(&m_logic.Institutions(), grid));
    grid->horizontalHeader()->setStretchLastSection(true);
    auto* refresh = new QPushButton("刷新(&R)", Body());
    layout->addWidget(m_summary);
    layout->addWidget(grid);
    layout->addWidget(refresh, 0, Qt::AlignRight);
    vx::ConnectButton(refresh, this, [this] {
        m_logic.Load();
        m_summary->setText(QString::fromStdString(m_logic.Summary()));
    });
    resize(800, 480);
}

void TfrmVxFrameCheck::AfterConstruction() {
    TCForm::AfterConstruction();
    vx::RunGuarded(this, [this] {
        m_logic.Load();
        m_summary->setText(QString::fromStdString(m_logic.Summary()));
    });
}
