#pragma once
// The grids of the matching windows: read-only lists with row numbers, the popup of grid
// services (export, grid settings, find) and the colour of a match's review state.
#include <QColor>

#include <string>

class QWidget;

namespace vx {
class MemTable;
}

namespace vx::widgets {
class GridControl;
}

namespace vx::matching {

/// A read-only, multi-select grid `name` over `table`; without columns the grid makes one per
/// field, captioned with the field's display label.
widgets::GridControl* MakeListGrid(QWidget* parent, const char* name, vx::MemTable& table,
                                   bool allColumns);
/// The popup of `grid`: "导出到EXECL文件" under `exportName`, "设置表格属性" for the layout
/// `layoutName` (empty: the grid's own name), "查找".
void AddGridServices(QWidget& owner, widgets::GridControl& grid, std::string exportName,
                     std::string layoutName);
/// The colour of a review state's cell; `window` for the states shown in the window colour.
QColor StateCellColour(int state, const QColor& window);

} // namespace vx::matching
