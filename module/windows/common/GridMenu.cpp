/*
 * Gives a grid the four standard pop-up entries in a fixed order. `owner` is dereferenced, so it
 * must not be null.
 */
#include "windows/common/GridMenu.h"

#include "windows/common/ClerkGrids.h"

#include <QWidget>

namespace vx::windows {

void AddGridMenu(QWidget* owner, widgets::GridControl& grid, const std::string& exportName) {
    AddGridMenu(*owner, grid, exportName,
                {{"导出到EXCEL文件(&E)", GridMenuAction::Export},
                 {"设置表格属性(&S)", GridMenuAction::EditLayout},
                 {"删除表格属性(&D)", GridMenuAction::DeleteLayout},
                 {"查找(&F)", GridMenuAction::Find}});
}

} // namespace vx::windows
