#include "xml/DataSetXmlReader.h"

#include "errors/VxError.h"
#include "text/Utf8.h"
#include "xml/DataSetXmlWriter.h"
#include "xml/XmlDocument.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vx::core {

namespace {

// Messages quote the offending text; a megabyte of it helps nobody.
constexpr std::size_t QuotedChars = 200;
constexpr std::size_t LongMessageBytes = 1024;
const std::string RecordIdName = "RecordID";

std::string Clipped(std::string_view text, std::size_t chars) {
    if (text.size() <= chars)
        return std::string(text);
    std::string clipped = Utf8Left(text, chars);
    if (clipped.size() < text.size())
        clipped += "…";
    return clipped;
}

/// How an attribute's text reaches its field. The typed forms read the plain spellings the
/// writer produces with the same platform parsers the table uses; anything else (blanks, "+",
/// values out of range, wrong text) goes to the table as text, which converts it or raises
/// its own message. So the result is the table's conversion, without a text copy per value.
enum class ReadForm { Text, Int32, Int64, Double, Currency, DateTime, Bool, Hex };

ReadForm ReadFormOf(FieldType type) {
    switch (type) {
    case FieldType::Blob:
    case FieldType::Graphic:
        return ReadForm::Hex;
    default:
        break;
    }
    switch (StorageKindOf(type)) {
    case StorageKind::Int32:
        return ReadForm::Int32;
    case StorageKind::Int64:
        return ReadForm::Int64;
    case StorageKind::Double:
        return ReadForm::Double;
    case StorageKind::Currency:
        return ReadForm::Currency;
    case StorageKind::DateTime:
        return ReadForm::DateTime;
    case StorageKind::Bool:
        return ReadForm::Bool;
    default:
        return ReadForm::Text;
    }
}

template <class Number> std::optional<Number> PlainNumber(std::string_view text) {
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// The typed value of a plain spelling; null when the table must see the text.
Variant TypedValue(ReadForm form, std::string_view text) {
    switch (form) {
    case ReadForm::Int32:
        if (auto v = PlainNumber<std::int32_t>(text))
            return Variant(*v);
        break;
    case ReadForm::Int64:
        if (auto v = PlainNumber<std::int64_t>(text))
            return Variant(*v);
        break;
    case ReadForm::Double:
        if (auto v = PlainNumber<double>(text); v && std::isfinite(*v))
            return Variant(*v);
        break;
    case ReadForm::Currency:
        if (auto v = Currency::Parse(text))
            return Variant(*v);
        break;
    case ReadForm::DateTime:
        if (auto v = DateTime::Parse(text))
            return Variant(*v);
        break;
    case ReadForm::Bool:
        if (text == "True")
            return Variant(true);
        if (text == "False")
            return Variant(false);
        break;
    case ReadForm::Text:
    case ReadForm::Hex:
        break;
    }
    return {};
}

/// strcmp without the library call: names are a few characters and compared millions of times.
bool SameName(const char* name, const std::string& field) {
    const char* f = field.c_str();
    while (*name != 0 && *name == *f) {
        ++name;
        ++f;
    }
    return *name == *f;
}

pugi::xml_node NextElement(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return node;
}

/// The child elements of one node as a row stream, columns = the table's fields. Each row's
/// attributes are matched to fields once, in one pass; written documents keep field order,
/// so the next field is tried before the name table.
class XmlRowSource final : public IRowSource {
public:
    XmlRowSource(const MemTable& table, pugi::xml_node parent) {
        const int count = table.FieldCount();
        m_columns.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            const FieldDef& def = table.Def(i);
            m_columns.push_back({def.name, def.type, def.size});
            m_forms.push_back(ReadFormOf(def.type));
        }
        for (int i = 0; i < count; ++i)
            m_index.emplace(m_columns[std::size_t(i)].name, i);
        if (const auto id = m_index.find(RecordIdName); id != m_index.end())
            m_recordIdField = id->second;
        m_values.resize(std::size_t(count));
        m_next = NextElement(parent.first_child());
    }

    int ColumnCount() const override { return int(m_columns.size()); }
    const ColumnInfo& Column(int index) const override { return m_columns[std::size_t(index)]; }

    bool Next() override {
        if (!m_next)
            return false;
        const pugi::xml_node element = m_next;
        m_next = NextElement(m_next.next_sibling());
        ++m_row;
        std::fill(m_values.begin(), m_values.end(), nullptr);
        MatchAttributes(element);
        return true;
    }

    Variant Value(int index) const override {
        const char* raw = m_values[std::size_t(index)];
        if (raw == nullptr)
            return {};
        const std::string_view text(raw);
        const ReadForm form = m_forms[std::size_t(index)];
        if (form == ReadForm::Text)
            return Variant(text);
        if (form == ReadForm::Hex)
            return HexValue(index, text);
        Variant typed = TypedValue(form, text);
        if (typed.IsNull())
            return Variant(text);
        return typed;
    }

    /// The element being read, from 1.
    int Row() const { return m_row; }

private:
    void MatchAttributes(pugi::xml_node element) {
        const std::size_t count = m_columns.size();
        std::size_t expected = 0;
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            const char* name = a.name();
            std::size_t index = expected;
            if (expected >= count || !SameName(name, m_columns[expected].name)) {
                const int found = FieldOf(name);
                if (found < 0)
                    continue;
                index = std::size_t(found);
            }
            expected = index + 1;
            // A repeated attribute: the first one counts, as a lookup by name finds it.
            if (m_values[index] == nullptr)
                m_values[index] = a.value();
        }
    }

    int FieldOf(const char* name) const {
        // Every written row starts with RecordID; it spares a hash per row to know it.
        if (m_recordIdField < 0 && SameName(name, RecordIdName))
            return -1;
        const auto found = m_index.find(std::string_view(name));
        return found == m_index.end() ? -1 : found->second;
    }

    Variant HexValue(int index, std::string_view text) const {
        const std::string_view digits = TrimView(text);
        if (digits.empty())
            return {};
        if (auto bytes = ParseHex(digits))
            return Variant(std::move(*bytes));
        throw VxError("“" + Clipped(text, QuotedChars) + "”不是字段“" +
                      m_columns[std::size_t(index)].name + "”的有效十六进制值。");
    }

    std::vector<ColumnInfo> m_columns;
    std::vector<ReadForm> m_forms;
    // Exact names: an attribute "iah01" is not the field IAH01, as in any XML lookup.
    std::unordered_map<std::string_view, int> m_index;
    std::vector<const char*> m_values; ///< the current element's texts by field; null: absent
    int m_recordIdField = -1;
    pugi::xml_node m_next;
    int m_row = 0;
};

pugi::xml_node SelectRowsNode(hostapi::TVXXMLDocument& document, const std::string& path) {
    ComPtr<hostapi::TVXXMLNode> node;
    if (Failed(document.SelectNode(path, node.Put())) || !node)
        return {};
    return node->Native();
}

std::string RowMessage(int row, const std::string& reason) {
    const std::string text =
        reason.size() > LongMessageBytes ? Clipped(reason, QuotedChars) : reason;
    return "XML数据集第" + std::to_string(row) + "行：" + text;
}

} // namespace

int ReadDataSetXML(MemTable& table, hostapi::TVXXMLDocument& document, const std::string& path) {
    ControlsOff controlsOff(table);
    if (table.Active())
        table.EmptyTable();
    const pugi::xml_node parent = SelectRowsNode(document, path);
    if (!parent)
        return 0;
    table.Open();

    XmlRowSource source(table, parent);
    try {
        table.LoadFromRowSource(source, LoadMode::Append);
    } catch (const VxError& e) {
        table.EmptyTable();
        throw VxError(RowMessage(source.Row(), e.Message()));
    } catch (...) {
        table.EmptyTable();
        throw;
    }
    return table.RecordCount();
}

ComPtr<hostapi::TVXXMLDocument> ParseXmlText(const std::string& text) {
    ComPtr<hostapi::TVXXMLDocument> document = CreateXmlDocument();
    // Parsed in place: the service's LoadXML keeps the old content on failure by parsing into
    // a second tree and copying it, which doubles the cost of a large answer. A new document
    // has nothing to keep.
    const pugi::xml_parse_result parsed = document->Native().load_buffer(text.data(), text.size());
    if (!parsed)
        throw VxError(std::string("XML文本格式错误，无法读取数据集：") + parsed.description() +
                      "（位置 " + std::to_string(parsed.offset) + "）");
    return document;
}

} // namespace vx::core
