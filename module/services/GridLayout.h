#pragma once
// Grid layouts kept by the host's grid configuration service: building the layout document of
// a grid view, applying a stored one, the user's layout editing and deleting, and exporting a
// grid's rows to a file.
//
// The document logic (BuildGridLayout, ApplyGridLayout) needs no host and no pixels. The other
// operations reach the host through AppBridge(); without the service they do nothing (load
// answers false).
#include "grid/GridControl.h"
#include "grid/GridExport.h"
#include "grid/GridView.h"

#include <functional>
#include <string>

#include <pugixml.hpp>

namespace vx::module {

struct GridLayoutKey {
    std::string module; ///< AppBridge().ModuleName()
    std::string form;   ///< class name of the window that owns the grid
    std::string grid;   ///< the caller's grid name, else the view's (or its control's) name
};

/// The key of the view's layout.
GridLayoutKey GridLayoutKeyOf(const widgets::GridView& view, const std::string& gridName);

/// Writes the layout of `view` into `root` (a "Root" element): the root switches, the
/// "CustomFilter" child and one "Ie" per column in index order.
void BuildGridLayout(const widgets::GridView& view, pugi::xml_node root, bool fixed,
                     const std::string& filter);
/// The same as document text.
std::string GridLayoutText(const widgets::GridView& view, bool fixed, const std::string& filter);

/// Applies a stored layout. Columns are found by field name (dataset-bound views) or by
/// position; elements without a column are skipped and do not take a position, so the
/// remaining columns keep their own settings and order. `textWidth` measures texts for
/// "AutoWidth" (default: the application font).
void ApplyGridLayout(widgets::GridView& view, pugi::xml_node root, bool dataBound,
                     const std::function<int(const QString&)>& textWidth = {});

/// Sets the key and applies the stored layout; true when one was applied. A failure is shown
/// ("加载表格设置失败.") and answers false.
bool LoadGridLayout(widgets::GridView& view, const std::string& gridName = {});
/// Lets the user edit the layout through the host; applies the result when changed. Throws
/// VxError "设置表格设置失败." with the reason.
void EditGridLayout(widgets::GridView& view, bool fixed, const std::string& gridName = {},
                    const std::string& filter = {});
/// Deletes the stored layout and says so. Throws VxError "删除表格设置失败.".
void DeleteGridLayout(widgets::GridView& view, const std::string& gridName = {});

/// The save dialog's file types, in the dialog's order (1-based type index).
widgets::ExportKind ExportKindOfType(int typeIndex, bool& known);
/// Asks for the target file: in `path` comes the proposed name, `typeIndex` the preselected
/// type; answers false when the user cancels. Tests replace the dialog with their own choice.
using ExportFileChooser =
    std::function<bool(const std::string& title, std::string& path, int& typeIndex)>;
void SetExportFileChooser(ExportFileChooser chooser);

/// Exports the grid's rows into WorkPath + "Export" through the save dialog. The header is on
/// and the indicator off while a plain view is written; every switch returns to what the user
/// had afterwards. Throws VxError for a folder that cannot be made or a file not written.
void ExportGrid(widgets::GridControl& grid, const std::string& baseName);
/// The writing part of ExportGrid, for a chosen file and type index (1-based, dialog order).
void ExportGridToFile(widgets::GridControl& grid, const std::string& path, int typeIndex);

} // namespace vx::module
