/*
 * Builds the read-only lists of the clerk's windows: grids over a memory table, a titled box
 * around them, and a pop-up menu whose entries call the module's export, layout and find services.
 */
#include "windows/common/ClerkGrids.h"

#include "frame/ActionGuard.h"
#include "grid/GridControl.h"
#include "grid/MoneyColumnDelegate.h"
#include "services/FindDialog.h"
#include "services/GridLayout.h"

#include <QCursor>
#include <QGroupBox>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include <vector>

namespace vx::windows {

widgets::GridControl* MakeReadOnlyGrid(QWidget* parent, const char* name, MemTable& table,
                                       std::initializer_list<ColumnSpec> columns,
                                       std::set<std::string> money) {
    auto* grid = new widgets::GridControl(parent);
    grid->setObjectName(name);
    grid->SetDataSet(&table);
    // Every column is added with editing off. The view is notified once, after all of them are
    // added.
    for (const ColumnSpec& c : columns)
        grid->View().AddColumn(c.field, QString::fromUtf8(c.caption)).editing = false;
    grid->View().NotifyChanged();
    // One delegate serves the whole view and formats only the `money` fields. It is created only
    // when there are any, and the table view owns it.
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

void AddGridMenu(QWidget& owner, widgets::GridControl& grid, const std::string& exportName,
                 std::initializer_list<GridMenuEntry> entries) {
    QTableView* table = grid.TableView();
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectGuarded(table, &QWidget::customContextMenuRequested, &owner,
                   [&owner, &grid, exportName, items = std::vector<GridMenuEntry>(entries)] {
                       QMenu menu(&owner);
                       for (const GridMenuEntry& entry : items)
                           menu.addAction(QString::fromUtf8(entry.caption))
                               ->setData(static_cast<int>(entry.action));
                       const QAction* chosen = menu.exec(QCursor::pos());
                       // Dismissing the menu chooses nothing, so nothing runs.
                       if (!chosen)
                           return;
                       switch (static_cast<GridMenuAction>(chosen->data().toInt())) {
                       case GridMenuAction::Export:
                           module::ExportGrid(grid, exportName);
                           break;
                       case GridMenuAction::EditLayout:
                           module::EditGridLayout(grid.View(), false);
                           break;
                       case GridMenuAction::DeleteLayout:
                           module::DeleteGridLayout(grid.View());
                           break;
                       case GridMenuAction::Find:
                           // The find dialog opens with an empty search text.
                           ShowFindDialog(*grid.TableView(), std::string());
                           break;
                       }
                   });
}

} // namespace vx::windows
