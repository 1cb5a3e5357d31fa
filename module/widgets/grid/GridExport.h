#pragma once
// Writes what a grid shows (visible columns in their order, rows in their shown order, the
// header when it is on, the footer totals when the footer is on) to a file. Group header rows
// are left out; the row indicator never goes into the file.
#include "grid/GridView.h"

#include <string>

namespace vx::widgets {

class GridProxyModel;

enum class ExportKind { Text, Html, Xml, Excel, Csv };

/// Writes the file (replacing it). `rows` gives the shown order; null takes the source order.
/// Throws VxError with the reason when the file cannot be written.
void ExportGridView(const GridView& view, const GridProxyModel* rows, const std::string& path,
                    ExportKind kind);

} // namespace vx::widgets
