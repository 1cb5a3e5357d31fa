/*
 * Keeps a second memory table of field definitions beside the record's data table, one definition
 * row per data field, so a table's layout travels with its rows. AddField checks the type code,
 * size and name length, then adds the data field and only after that the definition row; Clear
 * empties both. WriteXML puts the definitions under the base path's "FieldDefs" and the rows under
 * its "Data". ReadXML clears, rebuilds each field from a definition element through AddField,
 * opens the table and then reads the rows.
 */
#include "xml/TVXSIMemTable.h"

#include "com/ComPtr.h"
#include "errors/VxError.h"
#include "text/Utf8.h"
#include "xml/DataSetXmlWriter.h"
#include "xml/XmlDocument.h"

#include <charconv>
#include <optional>

namespace {

// Width given to a String field asked for with size 0; the definition row records it too, so the
// field reads back with the same width.
constexpr int DefaultTextSize = 20;
constexpr std::size_t NameChars = 40; // the width of the definitions' Name column
constexpr int LastTypeCode = int(vx::FieldType::LargeInt);

// Only these types keep a size in the data field; every other type gets size 0 there, whatever was
// asked.
bool TakesSize(vx::FieldType type) {
    return type == vx::FieldType::String || type == vx::FieldType::WideString;
}

// Trims blanks and one leading '+', which std::from_chars refuses, then needs the rest to be
// wholly an int: " +12 " gives 12, while "12px", "" and a value beyond int give nothing.
std::optional<int> ParseInt(std::string_view text) {
    text = vx::TrimView(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// An integer attribute of a definition row; missing or not an integer fails.
int IntegerAttribute(pugi::xml_node element, const char* name, int row) {
    // A missing attribute has empty text and so fails too; the message quotes at most 40
    // characters of the value and names the 1-based element row.
    const pugi::xml_attribute attribute = element.attribute(name);
    const std::string_view text = attribute.value();
    if (const auto value = ParseInt(text); attribute && value)
        return *value;
    std::string quoted = vx::Utf8Left(text, 40);
    throw vx::VxError("字段定义第" + std::to_string(row) + "行的" + name + "“" + quoted +
                      "”不是有效的整数。");
}

} // namespace

TVXSIMemTable::TVXSIMemTable() {
    m_fieldDefs.AddField("Name", vx::FieldType::String, 40);
    m_fieldDefs.AddField("Caption", vx::FieldType::String, 100);
    m_fieldDefs.AddField("Type", vx::FieldType::Integer);
    m_fieldDefs.AddField("Size", vx::FieldType::Integer);
    m_fieldDefs.Open();
}

// For example, "" gives "/Root/", "Root/X" gives "/Root/X/", and "/A/" stays as it is.
std::string TVXSIMemTable::BasePath(std::string_view path) {
    if (path.empty())
        return "/Root/";
    std::string base(path);
    if (base.front() != '/')
        base.insert(base.begin(), '/');
    if (base.back() != '/')
        base.push_back('/');
    return base;
}

void TVXSIMemTable::AddField(const std::string& name, const std::string& caption, int size,
                             int type) {
    if (type < 0 || type > LastTypeCode)
        throw vx::VxError("字段“" + name + "”的类型 " + std::to_string(type) + " 无效。");
    if (size < 0)
        throw vx::VxError("字段“" + name + "”的长度 " + std::to_string(size) + " 无效。");
    // A longer name would be cut in the definitions and no longer match its data attributes.
    if (vx::Utf8Length(name) > NameChars)
        throw vx::VxError("字段名“" + vx::Utf8Left(name, NameChars) + "…”超过" +
                          std::to_string(NameChars) + "个字符。");
    const auto fieldType = vx::FieldType(type);
    // Only a String of size 0 becomes 20; a WideString of size 0 stays 0.
    const int recordedSize =
        fieldType == vx::FieldType::String && size == 0 ? DefaultTextSize : size;

    vx::FieldDef def;
    def.name = name;
    def.type = fieldType;
    def.size = TakesSize(fieldType) ? recordedSize : 0;
    def.displayLabel = caption;
    // The data field first: it refuses bad names and an open table before a definition exists.
    Table().AddField(std::move(def));

    m_fieldDefs.Append();
    m_fieldDefs.SetFieldValue("Name", name);
    m_fieldDefs.SetFieldValue("Caption", caption);
    m_fieldDefs.SetFieldValue("Type", type);
    m_fieldDefs.SetFieldValue("Size", recordedSize);
    m_fieldDefs.Post();
}

void TVXSIMemTable::Clear() {
    // The data table is closed before its fields go, because the next AddField calls need it
    // closed.
    m_fieldDefs.EmptyTable();
    Table().Close();
    Table().ClearFields();
}

void TVXSIMemTable::WriteXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) {
    if (m_fieldDefs.IsEmpty())
        throw vx::VxError("请先创建字段！");
    // The rows' names are checked before the definitions go in: a document with definitions
    // and no data node would read back as an empty table.
    for (int i = 0; i < Table().FieldCount(); ++i)
        if (!vx::core::IsValidXmlName(Table().Def(i).name))
            throw vx::VxError("XML节点赋值失败.无效的XML名称: " + Table().Def(i).name);
    const std::string base = BasePath(path);
    vx::core::WriteDataSetXML(m_fieldDefs, document, base + "FieldDefs");
    TVXSIDataSet::WriteXML(document, base + "Data");
}

void TVXSIMemTable::ReadXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) {
    // Clearing comes first, so earlier fields and rows are gone even when reading fails; a failing
    // definition leaves the fields added before it and a closed table.
    Clear();
    const std::string base = BasePath(path);
    ReadFieldDefs(document, base + "FieldDefs");
    // Opened only once every field exists, since AddField refuses an open table, and before the
    // rows are read into it.
    Table().Open();
    TVXSIDataSet::ReadXML(document, base + "Data");
}

void TVXSIMemTable::ReadFieldDefs(vx::hostapi::TVXXMLDocument& document, const std::string& path) {
    vx::ComPtr<vx::hostapi::TVXXMLNode> node;
    if (vx::Failed(document.SelectNode(path, node.Put())) || !node)
        throw vx::VxError("XML文档中没有字段定义节点“" + path + "”。");
    int row = 0;
    // Only element children count: text and comments are skipped and do not advance the row number
    // used in messages. Missing Name or Caption attributes reach AddField as empty text.
    for (pugi::xml_node element : node->Native().children()) {
        if (element.type() != pugi::node_element)
            continue;
        ++row;
        // Type is checked before Size, so a row with both wrong reports Type; RecordID is not
        // read.
        const int type = IntegerAttribute(element, "Type", row);
        const int size = IntegerAttribute(element, "Size", row);
        AddField(element.attribute("Name").value(), element.attribute("Caption").value(), size,
                 type);
    }
    if (row == 0)
        throw vx::VxError("XML文档的字段定义节点“" + path + "”中没有字段。");
}
