#pragma once
// The read-only lists of the clerk's windows: a grid over a memory table with the window's
// columns and money shown with two decimals, and the titled box ("level") around it.
#include <QString>

#include <initializer_list>
#include <set>
#include <string>

class QGroupBox;
class QWidget;

namespace vx {
class MemTable;
}

namespace vx::widgets {
class GridControl;
}

namespace vx::windows {

struct ColumnSpec {
    const char* field;
    const char* caption;
};

/// A read-only grid `name` over `table` with `columns` (none: the window makes them later);
/// the `money` fields show two decimals.
widgets::GridControl* MakeReadOnlyGrid(QWidget* parent, const char* name, MemTable& table,
                                       std::initializer_list<ColumnSpec> columns,
                                       std::set<std::string> money = {});
/// A titled box around `content`: the list's level caption.
QGroupBox* Level(QWidget* parent, const char* caption, QWidget* content);

/// What an entry of a grid's pop-up menu does.
enum class GridMenuAction { Export, EditLayout, DeleteLayout, Find };
struct GridMenuEntry {
    const char* caption;
    GridMenuAction action;
};
/// The grid's pop-up menu with `entries` in order, run inside the guard of `owner`; the export
/// proposes `exportName`.
void AddGridMenu(QWidget& owner, widgets::GridControl& grid, const std::string& exportName,
                 std::initializer_list<GridMenuEntry> entries);

} // namespace vx::windows
