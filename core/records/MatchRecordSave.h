#pragma once
// The save both matching records share: the current row alone as one document, bound to the
// statement as :Document, and the table moved on to the next row.
#include <string>

class TVXSITableHelper;

namespace vx::core {

/// Posts a pending edit, writes the current row (none on an empty table) under the record's
/// path into a new document, moves to the next row and runs `sqlNumber` with the document.
void SaveMatchRow(TVXSITableHelper& record, int sqlNumber, const std::string& logCaption);

} // namespace vx::core
