/*
 * A modal table editor over a GridLayoutEdit built from the layout XML. Fill copies the edit's
 * columns and switches into table items, and Collect copies them back. Between the two, the edit
 * model holds the truth. Each move first collects the table so pending typing survives, then
 * reorders the model, then refills the table. Only accept collects before closing; Cancel leaves
 * the edit as the last move collected it. Edit() exposes the result.
 */
#include "ui/GridLayoutDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vx::host {

namespace {

// Table column indexes. ColumnsOfTable is the column count and must stay last, matching the six
// header labels.
enum ColumnOfTable { ColShown, ColName, ColCaption, ColWidth, ColSum, ColCount, ColumnsOfTable };

QTableWidgetItem* CheckItem(bool on) {
    auto* item = new QTableWidgetItem;
    // These cells can be checked but not edited as text, so Collect reads them only through
    // checkState.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

GridLayoutDialog::GridLayoutDialog(const std::string& layoutXml, QWidget* parent)
    : QDialog(parent), m_edit(layoutXml) {
    setWindowTitle(QStringLiteral("表格设置"));
    m_table = new QTableWidget(0, ColumnsOfTable, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("显示"), QStringLiteral("字段"),
                                        QStringLiteral("标题"), QStringLiteral("宽度"),
                                        QStringLiteral("合计"), QStringLiteral("计数")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->setVisible(false);
    m_footer = new QCheckBox(QStringLiteral("显示合计栏"), this);
    m_indicator = new QCheckBox(QStringLiteral("显示指示列"), this);
    m_rowNumbers = new QCheckBox(QStringLiteral("显示行号"), this);
    m_groupBox = new QCheckBox(QStringLiteral("显示分组框"), this);
    auto* up = new QPushButton(QStringLiteral("上移"), this);
    auto* down = new QPushButton(QStringLiteral("下移"), this);
    connect(up, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* moves = new QVBoxLayout;
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_table, 1);
    middle->addLayout(moves);
    auto* switches = new QHBoxLayout;
    for (QCheckBox* box : {m_footer, m_indicator, m_rowNumbers, m_groupBox})
        switches->addWidget(box);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(switches);
    layout->addWidget(buttons);
    resize(560, 420);
    // Fill needs every switch box to exist, so it runs last.
    Fill();
}

void GridLayoutDialog::Fill() {
    const auto& columns = m_edit.Columns();
    m_table->setRowCount(int(columns.size()));
    for (int r = 0; r < int(columns.size()); ++r) {
        const LayoutColumnRow& row = columns[std::size_t(r)];
        // setItem deletes any item already in the cell, so refilling after a move leaves no stale
        // items behind.
        m_table->setItem(r, ColShown, CheckItem(row.visible));
        auto* name = new QTableWidgetItem(QString::fromStdString(row.name));
        // The field name can be seen but not edited; Collect never reads it back.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_table->setItem(r, ColName, name);
        m_table->setItem(r, ColCaption, new QTableWidgetItem(QString::fromStdString(row.caption)));
        auto* width = new QTableWidgetItem;
        // Stored under EditRole as an int, so the default editor offers a number and Collect gets
        // one back.
        width->setData(Qt::EditRole, row.width);
        m_table->setItem(r, ColWidth, width);
        m_table->setItem(r, ColSum, CheckItem(row.sum));
        m_table->setItem(r, ColCount, CheckItem(row.count));
    }
    m_footer->setChecked(m_edit.footer);
    m_indicator->setChecked(m_edit.indicator);
    m_rowNumbers->setChecked(m_edit.rowNumbers);
    m_groupBox->setChecked(m_edit.groupBox);
}

void GridLayoutDialog::Collect() {
    auto& columns = m_edit.Columns();
    // Bounded by both counts as a guard; Fill keeps them equal.
    for (int r = 0; r < int(columns.size()) && r < m_table->rowCount(); ++r) {
        LayoutColumnRow& row = columns[std::size_t(r)];
        row.visible = m_table->item(r, ColShown)->checkState() == Qt::Checked;
        row.caption = m_table->item(r, ColCaption)->text().toStdString();
        // A non-numeric or negative width becomes 0: toInt gives 0 on failure, and max lifts
        // anything below 0.
        row.width = std::max(0, m_table->item(r, ColWidth)->data(Qt::EditRole).toInt());
        row.sum = m_table->item(r, ColSum)->checkState() == Qt::Checked;
        row.count = m_table->item(r, ColCount)->checkState() == Qt::Checked;
    }
    m_edit.footer = m_footer->isChecked();
    m_edit.indicator = m_indicator->isChecked();
    m_edit.rowNumbers = m_rowNumbers->isChecked();
    m_edit.groupBox = m_groupBox->isChecked();
}

void GridLayoutDialog::MoveSelected(int step) {
    // With nothing selected there is nothing to move.
    const int row = m_table->currentRow();
    if (row < 0)
        return;
    // Collecting first keeps anything typed since the last Fill; otherwise the refill would
    // overwrite it.
    Collect();
    if (step < 0)
        m_edit.MoveUp(row);
    else
        m_edit.MoveDown(row);
    Fill();
    // The selection follows the moved row, and clamp keeps it in range at the ends. For example,
    // moving row 0 up makes MoveUp do nothing, and clamp(-1, 0, n-1) selects row 0 again.
    m_table->setCurrentCell(std::clamp(row + step, 0, m_table->rowCount() - 1), ColCaption);
}

void GridLayoutDialog::accept() {
    // Only OK writes the table back before the dialog closes.
    Collect();
    QDialog::accept();
}

} // namespace vx::host
