#include "windows/common/ClerkGrids.h"

#include "grid/GridControl.h"
#include "grid/MoneyColumnDelegate.h"

#include <QGroupBox>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::windows {

widgets::GridControl* MakeReadOnlyGrid(QWidget* parent, const char* name, MemTable& table,
                                       std::initializer_list<ColumnSpec> columns,
                                       std::set<std::string> money) {
    auto* grid = new widgets::GridControl(parent);
    grid->setObjectName(name);
    grid->SetDataSet(&table);
    for (const ColumnSpec& c : columns)
        grid->View().AddColumn(c.field, QString::fromUtf8(c.caption)).editing = false;
    grid->View().NotifyChanged();
    if (!money.empty())
        grid->TableView()->setItemDelegate(
            new widgets::MoneyColumnDelegate(table, std::move(money), grid->TableView()));
    return grid;
}

QGroupBox* Level(QWidget* parent, const char* caption, QWidget* content) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(content);
    return box;
}

} // namespace vx::windows
