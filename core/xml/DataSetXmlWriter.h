#pragma once
// The row writer of every exchange document: a memory table's rows as elements under a node
// path of a host XML document. Exchange records write with the defaults (every row from the
// first, attributes, every field, row element "Ie"); the dataset-to-XML service of the module
// passes its own options.
//
// Document form of one row: <Ie RecordID="n" FIELD="value" .../>, RecordID counted from 1,
// then one attribute per non-null field in field order. Values: currency as decimal text with
// "." and at most four decimals; date, time and date-time as "yyyy-mm-dd hh:mm:ss:zzz"; blob
// and graphic as upper-case hexadecimal (two characters per byte); everything else as its
// ordinary text (booleans "True"/"False", floats as FloatToText).
//
// The rows go straight into the document's pugixml tree: at 100,000 rows a call through the
// node interface per attribute would cost more than the tree itself.
#include "hostapi/Xml.h"
#include "memtable/MemTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::core {

struct DataSetXmlOptions {
    /// Leave out fields that are not visible.
    bool visibleOnly = false;
    /// 0: every row from the first, and the table returns to its current row afterwards.
    /// Above 0: at most that many rows from the current one; the table stays on the last
    /// row written (past it with `advance`, or at the end when the rows ran out).
    int rowLimit = 0;
    bool advance = false;
    /// The fields to write, in this order; empty: every field. A name without a field is
    /// skipped.
    std::vector<std::string> fieldNames;
    /// False writes RecordID and the values as child elements with text.
    bool asAttributes = true;
    std::string rowElement = "Ie";
};

/// Appends the rows of `table` under the element at `path` (created element by element when
/// missing) and returns how many were written. A pending edit is posted first (cancelled when
/// nothing was set), as moving to the first row would. Names are checked before anything is
/// written. Throws VxError: "源数据集未打开." (table closed), "创建XML数据集节点失败." plus the
/// reason (path), "XML节点赋值失败." plus the reason (row element or field name that is not an
/// XML name).
int WriteDataSetXML(MemTable& table, hostapi::TVXXMLDocument& document, const std::string& path,
                    const DataSetXmlOptions& options = {});

/// The exchange text of a field value, as the writer puts it into the document; "" for null.
std::string ExchangeText(FieldType type, const Variant& value);

/// Upper-case hexadecimal, two characters per byte.
void AppendHex(const Bytes& bytes, std::string& out);
/// Reads hexadecimal text of either case; nullopt when the length is odd or a character is
/// not a hexadecimal digit.
std::optional<Bytes> ParseHex(std::string_view text);

} // namespace vx::core
