/*
 * Builds the read-only list grids of the matching windows, gives them a right-click menu of grid
 * services, and maps a review state to a cell colour. MakeListGrid binds a grid to a table and
 * turns editing off twice, once in the grid's view options and once in the Qt table view. It also
 * sets whole-row, extended selection. AddGridServices hooks the table view's custom context menu,
 * so it needs the grid that MakeListGrid built.
 */
#include "windows/matching/MatchingGrids.h"

#include "frame/ActionGuard.h"
#include "grid/GridControl.h"
#include "services/FindDialog.h"
#include "services/GridLayout.h"
#include "windows/matching/MatchingSupport.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTableView>

namespace vx::matching {

widgets::GridControl* MakeListGrid(QWidget* parent, const char* name, MemTable& table,
                                   bool allColumns) {
    auto* grid = new widgets::GridControl(parent);
    grid->setObjectName(name);
    grid->SetDataSet(&table);
    widgets::GridView& view = grid->View();
    view.Options().editing = false;
    view.Options().indicator = true;
    view.Options().rowNumbers = true;
    // Only with allColumns does the view create one column per field and make each of them
    // read-only.
    if (allColumns) {
        view.CreateAllColumns();
        for (int i = 0; i < view.ColumnCount(); ++i)
            view.Column(i).editing = false;
    }
    // The option changes above are reported to the view in one notification after all of them are
    // set.
    view.NotifyChanged();
    grid->TableView()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->TableView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->TableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

void AddGridServices(QWidget& owner, widgets::GridControl& grid, std::string exportName,
                     std::string layoutName) {
    QTableView* table = grid.TableView();
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectGuarded(table, &QWidget::customContextMenuRequested, &owner,
                   [&owner, &grid, exportName, layoutName] {
                       QMenu menu(&owner);
                       QAction* exportAction =
                           menu.addAction(QString::fromUtf8("导出到EXECL文件(&E)"));
                       QAction* edit = menu.addAction(QString::fromUtf8("设置表格属性(&S)"));
                       QAction* find = menu.addAction(QString::fromUtf8("查找(&F)"));
                       // exec blocks until the menu closes; if it is dismissed, chosen is null,
                       // matches none of the three actions, and nothing runs.
                       QAction* chosen = menu.exec(QCursor::pos());
                       if (chosen == exportAction)
                           module::ExportGrid(grid, exportName);
                       else if (chosen == edit)
                           module::EditGridLayout(grid.View(), false, layoutName);
                       else if (chosen == find)
                           ShowFindDialog(*grid.TableView(), std::string());
                   });
}

QColor StateCellColour(int state, const QColor& window) {
    const StateColour colour = ColourOfState(state);
    // A state whose colour is marked window gets the caller's window colour; any other state gets
    // the table's RGB value.
    return colour.window ? window : QColor(colour.red, colour.green, colour.blue);
}

} // namespace vx::matching
