#pragma once
// Reading exchange rows back: every child element of the node at a path becomes a row, every
// attribute named like a field (exactly, as XML names are) sets that field from its text.
#include "com/ComPtr.h"
#include "hostapi/Xml.h"
#include "memtable/MemTable.h"

#include <string>

namespace vx::core {

/// Replaces the rows of `table` with the child elements of the node at `path`, in document
/// order, and ends on the first row; a closed table is opened. No node at the path leaves the
/// table empty and is no error. Values convert as the table converts texts (dates also as
/// "yyyy-mm-dd hh:mm:ss" and "yyyy-mm-dd"); blob and graphic fields read hexadecimal back
/// into bytes. Attributes that name no field, and RecordID, are ignored; element names are
/// not checked. Observers see one reset; edit-cycle handlers are not called (a load, like a
/// query's). A value that does not convert throws VxError naming the row, and the table is
/// left empty: never half a document. Returns the number of rows read.
int ReadDataSetXML(MemTable& table, hostapi::TVXXMLDocument& document, const std::string& path);

/// A new document holding `text`; text that is not well-formed XML throws VxError
/// ("XML文本格式错误: ..." with the parser's reason and position).
ComPtr<hostapi::TVXXMLDocument> ParseXmlText(const std::string& text);

} // namespace vx::core
