#pragma once
// Opens the host's find dialog over a dataset or a grid. Without the host's find dialog
// nothing happens.
#include "data/adapters/TVXFindEventAdapter.h"

#include <string>

namespace vx {

class MemTable;

/// The host searches `dataset` itself (by `fieldName`, empty: every field); with a procedure
/// the procedure searches instead.
void ShowFindDialog(vx::MemTable& dataset, const std::string& fieldName,
                    TFindProcedure procedure = {});
/// The grid is searched by the module (TVXFindEventAdapter) or by `procedure`.
void ShowFindDialog(QTableView& grid, const std::string& fieldName, TFindProcedure procedure = {});

} // namespace vx
