/*
 * Writes memory-table rows into a host XML document and turns single values into exchange text.
 * WriteDataSetXML checks the row element, the column names and the path steps before ForceNode
 * creates anything, then settles any pending edit and works out the window of rows to write.
 * RowWriter then appends one element per row straight into the pugixml tree. ValueText converts
 * each value into a reused buffer or string. ExchangeText applies the same conversion to one
 * value, and AppendHex and ParseHex hold the hexadecimal pairs used for blob and graphic fields.
 */
#include "xml/DataSetXmlWriter.h"

#include "com/ComPtr.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "xml/XmlDocument.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace vx::core {

namespace {

constexpr const char* RecordIdName = "RecordID";
const char* const NodeFailed = "创建XML数据集节点失败.";
const char* const ValueFailed = "XML节点赋值失败.";

/// How a column's values become text; fixed per column so the row loop only switches.
enum class TextForm { Plain, Currency, DateTime, Hex };

// Currency and BCD share the decimal form; every type not listed here is written as Plain.
TextForm TextFormOf(FieldType type) {
    switch (type) {
    case FieldType::Currency:
    case FieldType::BCD:
        return TextForm::Currency;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return TextForm::DateTime;
    case FieldType::Blob:
    case FieldType::Graphic:
        return TextForm::Hex;
    default:
        return TextForm::Plain;
    }
}

// `name` points into the table's FieldDef string, so the table's field definitions must outlive
// any Column built from them.
struct Column {
    int index;
    TextForm form;
    const char* name;
    bool
        replacesRecordId; ///< a field named RecordID overwrites the row number, as setAttribute did
};

/// Turns one value into text without allocating for the common kinds: numbers go into a
/// fixed buffer, texts are used where they lie, longer results reuse one growing string.
class ValueText {
public:
    /// False for null (the value is left out).
    bool Make(TextForm form, const Variant& value) {
        // Returning false makes the row writer leave the attribute out entirely rather than write
        // an empty value.
        if (value.IsNull())
            return false;
        switch (form) {
        case TextForm::Currency:
            return MakeCurrency(value);
        case TextForm::DateTime:
            // A DateTime variant is read as it lies; any other variant goes through AsDateTime,
            // which may throw for text that is not a date.
            return MakeDateTime(value.Type() == VariantType::DateTime
                                    ? std::get<DateTime>(value.Raw())
                                    : value.AsDateTime());
        case TextForm::Hex:
            // Only byte values become hexadecimal; any other value in a blob or graphic column
            // falls through to MakePlain.
            if (value.Type() == VariantType::Bytes) {
                m_scratch.clear();
                AppendHex(std::get<Bytes>(value.Raw()), m_scratch);
                return Use(m_scratch);
            }
            break;
        case TextForm::Plain:
            break;
        }
        return MakePlain(value);
    }
    const char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    // Data then points into `text` itself (for Text variants, into the variant), so it is valid
    // only until the next Make or until that string changes.
    bool Use(const std::string& text) {
        m_data = text.data();
        m_size = text.size();
        return true;
    }
    bool UseBuffer(const char* end) {
        m_data = m_buffer;
        m_size = std::size_t(end - m_buffer);
        return true;
    }
    template <class Integer> bool MakeInteger(Integer v) {
        return UseBuffer(std::to_chars(m_buffer, m_buffer + sizeof m_buffer, v).ptr);
    }
    bool MakeCurrency(const Variant& value) {
        const Currency money = value.Type() == VariantType::Currency
                                   ? std::get<Currency>(value.Raw())
                                   : value.AsCurrency();
        // Currency::ToString's form, into the buffer: "12.5", "-3", "0.0001".
        const std::int64_t scaled = money.Scaled();
        // Negating through an unsigned value gives the magnitude even for the most negative int64,
        // whose signed negation would overflow.
        std::uint64_t magnitude = scaled < 0 ? 0 - std::uint64_t(scaled) : std::uint64_t(scaled);
        char* p = m_buffer;
        if (scaled < 0)
            *p++ = '-';
        // With four decimals, a scaled value of -30000 writes "-3" with no point, and a scaled
        // value of 1 writes "0" and then ".0001".
        p = std::to_chars(p, m_buffer + sizeof m_buffer, magnitude / Currency::Scale).ptr;
        std::uint64_t fraction = magnitude % Currency::Scale;
        if (fraction != 0) {
            *p++ = '.';
            // Each unit writes one digit, so leading zeros of the fraction are kept. The loop
            // stops as soon as the remaining fraction is zero, so trailing zeros are dropped: a
            // fraction of 5000 writes "5" and stops.
            for (std::uint64_t unit = Currency::Scale / 10; unit > 0 && fraction != 0; unit /= 10) {
                *p++ = char('0' + fraction / unit);
                fraction %= unit;
            }
        }
        return UseBuffer(p);
    }
    bool MakeDateTime(DateTime d) {
        const int year = d.Year();
        // A year outside 1..9999 does not fit four digits, so the DateTime's own exchange text is
        // used instead.
        if (year < 1 || year > 9999) { // only from raw millisecond counts
            m_scratch = d.ToExchangeText();
            return Use(m_scratch);
        }
        // "yyyy-mm-dd hh:mm:ss:zzz" into the buffer: a text per date would allocate per row.
        char* p = PutDigits(m_buffer, year, 4);
        *p++ = '-';
        p = PutDigits(p, d.Month(), 2);
        *p++ = '-';
        p = PutDigits(p, d.Day(), 2);
        *p++ = ' ';
        p = PutDigits(p, d.Hour(), 2);
        *p++ = ':';
        p = PutDigits(p, d.Minute(), 2);
        *p++ = ':';
        p = PutDigits(p, d.Second(), 2);
        *p++ = ':';
        return UseBuffer(PutDigits(p, d.Millisecond(), 3));
    }
    // Fills from the right with zero padding, so 7 at width 3 gives "007"; digits beyond the width
    // are lost.
    static char* PutDigits(char* p, int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            p[i] = char('0' + value % 10);
            value /= 10;
        }
        return p + width;
    }
    bool MakePlain(const Variant& value) {
        const auto& raw = value.Raw();
        switch (value.Type()) {
        case VariantType::Text:
            return Use(std::get<std::string>(raw));
        case VariantType::Int:
            return MakeInteger(std::get<std::int32_t>(raw));
        case VariantType::Int64:
            return MakeInteger(std::get<std::int64_t>(raw));
        case VariantType::Bool: {
            // String literals live for the whole program, so m_data can point at them without a
            // copy.
            const char* text = std::get<bool>(raw) ? "True" : "False";
            m_data = text;
            m_size = std::strlen(text);
            return true;
        }
        default:
            // Other kinds, such as floats, are converted by AsText into the scratch string.
            m_scratch = value.AsText();
            return Use(m_scratch);
        }
    }

    // 32 bytes hold the longest int64 (20 characters), the 23-character date form and the longest
    // currency text.
    char m_buffer[32];
    std::string m_scratch;
    const char* m_data = nullptr;
    std::size_t m_size = 0;
};

[[noreturn]] void RaiseBadName(const std::string& name) {
    throw VxError(std::string(ValueFailed) + "无效的XML名称: " + name);
}

// Columns follow `fieldNames` order when names are given, otherwise field order. Hidden fields
// (with visibleOnly), unknown names and repeats are dropped, and an invalid name throws before the
// document is touched.
std::vector<Column> ResolveColumns(const MemTable& table, const DataSetXmlOptions& options) {
    std::vector<Column> columns;
    auto add = [&](int index) {
        const FieldDef& def = table.Def(index);
        if (options.visibleOnly && !def.visible)
            return;
        // A name given twice would repeat the attribute, which no parser accepts.
        for (const Column& column : columns)
            if (column.index == index)
                return;
        if (!IsValidXmlName(def.name))
            RaiseBadName(def.name);
        columns.push_back({index, TextFormOf(def.type), def.name.c_str(),
                           options.asAttributes && def.name == RecordIdName});
    };
    if (options.fieldNames.empty()) {
        for (int i = 0; i < table.FieldCount(); ++i)
            add(i);
    } else {
        for (const std::string& name : options.fieldNames)
            if (const int index = table.FieldIndex(name); index >= 0)
                add(index);
    }
    return columns;
}

/// The service would create the good leading steps before it meets a bad one.
void CheckPathNames(const std::string& path) {
    // Empty steps from leading, doubled or trailing slashes are skipped, so "/A//B/" checks only A
    // and B.
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view step(path.data() + start, end - start);
        if (!step.empty() && !IsValidXmlName(step))
            throw VxError(std::string(NodeFailed) + "无效的XML名称: " + std::string(step));
        start = end + 1;
    }
}

pugi::xml_node ForceNode(hostapi::TVXXMLDocument& document, const std::string& path) {
    ComPtr<hostapi::TVXXMLNode> node;
    // The reason in the message comes from the document's LastError.
    if (Failed(document.ForcePath(path, node.Put())) || !node) {
        std::string reason;
        document.LastError(reason);
        throw VxError(std::string(NodeFailed) + reason);
    }
    const pugi::xml_node native = node->Native();
    if (!native)
        throw VxError(NodeFailed);
    return native;
}

/// Leaves the table in browse mode, as the first move of the original loop did.
void SettlePendingEdit(MemTable& table) {
    const TableState state = table.State();
    // Only Edit and Insert need settling; Modified decides between Post and Cancel.
    if (state != TableState::Edit && state != TableState::Insert)
        return;
    if (table.Modified())
        table.Post();
    else
        table.Cancel();
}

class RowWriter {
public:
    RowWriter(const std::vector<Column>& columns, const DataSetXmlOptions& options)
        : m_columns(columns), m_asAttributes(options.asAttributes),
          m_rowElement(options.rowElement.c_str()) {}

    // RecordID is appended first so that `id` exists when a later field replaces its value;
    // `recordId` counts from 1 within each call.
    void Write(pugi::xml_node parent, const RowRef& row, int recordId) {
        pugi::xml_node element = parent.append_child(m_rowElement);
        const char* idEnd = std::to_chars(m_id, m_id + sizeof m_id, recordId).ptr;
        pugi::xml_attribute id = Put(element, RecordIdName, m_id, std::size_t(idEnd - m_id));
        for (const Column& column : m_columns) {
            if (!m_text.Make(column.form, row[column.index]))
                continue;
            if (column.replacesRecordId)
                Check(id.set_value(m_text.Data(), m_text.Size()));
            else
                Put(element, column.name, m_text.Data(), m_text.Size());
        }
    }

private:
    pugi::xml_attribute Put(pugi::xml_node element, const char* name, const char* data,
                            std::size_t size) {
        if (m_asAttributes) {
            pugi::xml_attribute a = element.append_attribute(name);
            Check(a && a.set_value(data, size));
            return a;
        }
        // Element mode writes a child element holding a text node and returns an empty attribute;
        // replacesRecordId is false in this mode, so that empty attribute is never set.
        pugi::xml_node text = element.append_child(name).append_child(pugi::node_pcdata);
        Check(text && text.set_value(data, size));
        return {};
    }
    static void Check(bool ok) {
        if (!ok)
            throw VxError(std::string(ValueFailed) + "内存不足。");
    }

    const std::vector<Column>& m_columns;
    bool m_asAttributes;
    const char* m_rowElement;
    ValueText m_text;
    // Sixteen characters hold any int32 in decimal, sign included.
    char m_id[16];
};

} // namespace

int WriteDataSetXML(MemTable& table, hostapi::TVXXMLDocument& document, const std::string& path,
                    const DataSetXmlOptions& options) {
    if (!table.Active())
        throw VxError("源数据集未打开.");
    // Every name is checked before the first element is added, so a bad one leaves the
    // document as it was.
    if (!IsValidXmlName(options.rowElement))
        RaiseBadName(options.rowElement);
    const std::vector<Column> columns = ResolveColumns(table, options);
    CheckPathNames(path);
    const pugi::xml_node parent = ForceNode(document, path);

    SettlePendingEdit(table);
    const int count = table.RecordCount();
    const bool limited = options.rowLimit > 0;
    int first = 0;
    if (limited)
        first = table.Eof() && count > 0 ? count : std::max(table.RecNo() - 1, 0);
    const int end = limited ? std::min(count, first + options.rowLimit) : count;

    RowWriter writer(columns, options);
    for (int row = first; row < end; ++row)
        writer.Write(parent, table.RowAt(row), row - first + 1);

    // max keeps the result from going negative when `first` lies past `end`.
    const int written = std::max(end - first, 0);
    if (limited && written > 0) {
        // The rows that ran out left the cursor at the end; a full batch stays on its last row
        // unless asked to advance.
        const bool ranOut = written < options.rowLimit;
        // A full batch of 2 without advance moves by 1, ending on the last row written; a batch
        // that ran out or asked to advance moves by `written`, one row further. Without a limit
        // the cursor is not moved here.
        table.MoveBy(written - 1 + ((ranOut || options.advance) ? 1 : 0));
    }
    return written;
}

// Uses the same ValueText as the row writer, so the text matches the document exactly; null gives
// "".
std::string ExchangeText(FieldType type, const Variant& value) {
    ValueText text;
    if (!text.Make(TextFormOf(type), value))
        return {};
    return std::string(text.Data(), text.Size());
}

void AppendHex(const Bytes& bytes, std::string& out) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    const std::size_t start = out.size();
    // The output is grown once and then filled through a pointer, high nibble first: byte 0x3C
    // becomes "3C".
    out.resize(start + bytes.size() * 2);
    char* p = out.data() + start;
    for (const std::uint8_t b : bytes) {
        *p++ = Digits[b >> 4];
        *p++ = Digits[b & 0x0F];
    }
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

std::optional<Bytes> ParseHex(std::string_view text) {
    // An odd length is refused before allocating; empty text gives empty Bytes, and "0a" gives the
    // single byte 10.
    if (text.size() % 2 != 0)
        return std::nullopt;
    Bytes bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = std::uint8_t(high << 4 | low);
    }
    return bytes;
}

} // namespace vx::core
