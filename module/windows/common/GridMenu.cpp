#include "windows/common/GridMenu.h"

#include "frame/ActionGuard.h"
#include "grid/GridControl.h"
#include "services/FindDialog.h"
#include "services/GridLayout.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTableView>

namespace vx::windows {

void AddGridMenu(QWidget* owner, widgets::GridControl& grid, const std::string& exportName) {
    QTableView* table = grid.TableView();
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectGuarded(table, &QWidget::customContextMenuRequested, owner, [owner, &grid, exportName] {
        QMenu menu(owner);
        QAction* exportAction = menu.addAction(QString::fromUtf8("导出到EXCEL文件(&E)"));
        QAction* edit = menu.addAction(QString::fromUtf8("设置表格属性(&S)"));
        QAction* remove = menu.addAction(QString::fromUtf8("删除表格属性(&D)"));
        QAction* find = menu.addAction(QString::fromUtf8("查找(&F)"));
        QAction* chosen = menu.exec(QCursor::pos());
        if (chosen == exportAction)
            module::ExportGrid(grid, exportName);
        else if (chosen == edit)
            module::EditGridLayout(grid.View(), false);
        else if (chosen == remove)
            module::DeleteGridLayout(grid.View());
        else if (chosen == find)
            ShowFindDialog(*grid.TableView(), std::string());
    });
}

} // namespace vx::windows
