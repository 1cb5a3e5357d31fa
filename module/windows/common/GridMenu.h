#pragma once
// The context menu every list of the clerk's windows has: export to a spreadsheet file, edit
// or delete the saved layout, find a row.
#include <string>

class QWidget;

namespace vx::widgets {
class GridControl;
}

namespace vx::windows {

/// Gives `grid` the menu (ClerkGrids.h makes menus of other entries); `owner` runs its entries
/// through the frame's guard. `exportName` proposes the export file's name.
void AddGridMenu(QWidget* owner, widgets::GridControl& grid, const std::string& exportName);

} // namespace vx::windows
