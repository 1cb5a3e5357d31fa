#pragma once
// Dataset utilities beside the adapters: rows to XML elements, and the image combo box (a
// QComboBox whose item data is the value) filled from a dataset or a statement.
#include "hostapi/Xml.h"
#include "memtable/MemTable.h"

#include <string>
#include <vector>

class QComboBox;

namespace vx {

/// The module's entry over the exchange-document writer (see core/xml/DataSetXmlWriter.h):
/// rows of `table` as `rowElement` elements under `path`. Row limit 0: every row from the
/// first, and the table returns to its row. Empty `fieldNames`: every field.
int WriteDataSetXML(vx::MemTable& table, vx::hostapi::TVXXMLDocument& document,
                    const std::string& path, bool visibleOnly, bool advance, int rowLimit,
                    const std::vector<std::string>& fieldNames, bool asAttributes,
                    const std::string& rowElement);

struct TImageComboItem {
    std::string description;
    std::string value;
};

struct TImageComboItems {
    std::vector<TImageComboItem> items;
    std::string defaultValue; ///< the value of the last row flagged "1"; empty when none
};

/// Every row from the first: description and value texts; a row whose default-flag field
/// (when that field exists) reads "1" gives the default. Unknown value or description fields
/// raise the table's error.
TImageComboItems LoadImageComboItems(vx::MemTable& table, const std::string& valueField,
                                     const std::string& defaultFlagField,
                                     const std::string& descriptionField);

/// Fills `combo` in one update: items cleared, one item per row (text = description, data =
/// value). A null combo raises "无效的下拉列表.".
void FillImageCombo(QComboBox* combo, vx::MemTable& table, const std::string& valueField,
                    std::string& defaultValue, const std::string& defaultFlagField,
                    const std::string& descriptionField);
/// As FillImageCombo over the rows of `sqlText`, opened on a new query of the data module
/// (roll back on error, detail log).
void FillImageComboSQL(QComboBox* combo, const std::string& sqlText, const std::string& valueField,
                       std::string& defaultValue, const std::string& defaultFlagField,
                       const std::string& descriptionField);

} // namespace vx
