/*
 * Renders row sources as text for the command line, either as an aligned table or as one JSON
 * object. Both readers consume the rows from the source's current position to the end. Column
 * widths come from DisplayWidth, which decodes UTF-8 lead and continuation bytes and counts
 * characters in the listed wide ranges as two columns. Cell text goes through CellText for the
 * table and JsonValue for JSON, each choosing a form by the value's variant type.
 */
#include "sql/RowText.h"

#include "cli/Json.h"
#include "text/Format.h"

#include <vector>

namespace vx::host {

namespace {

// The lead byte gives the number of continuation bytes and masks off its marker bits; for "中" (E4
// B8 AD) extra is 2, the lead keeps 0x4, and two six-bit steps give 0x4E2D. A sequence cut off by
// the end of the text stops at the end.
char32_t DecodeAt(std::string_view text, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t code = extra == 0 ? c : c & (0x3F >> extra);
    ++i;
    while (extra-- > 0 && i < text.size())
        code = (code << 6) | (text[i++] & 0x3F);
    return code;
}

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

std::string CellText(const Variant& value) {
    switch (value.Type()) {
    case VariantType::Null:
        return "NULL";
    case VariantType::DateTime:
        return value.AsDateTime().ToDateTimeText();
    default:
        return value.AsText();
    }
}

std::string JsonValue(const Variant& value) {
    switch (value.Type()) {
    case VariantType::Null:
        return "null";
    case VariantType::Bool:
        return value.AsBool() ? "true" : "false";
    case VariantType::Int:
    case VariantType::Int64:
        return std::to_string(value.AsInt64());
    // Currency is written unquoted from its own text form, so its exact decimals reach the JSON
    // number.
    case VariantType::Currency:
        return value.AsCurrency().ToString();
    case VariantType::Double: {
        const std::string text = FloatToText(value.AsDouble());
        // JSON has no NaN or infinity.
        return text.find_first_of("NI") == std::string::npos ? text : JsonString(text);
    }
    case VariantType::DateTime:
        return JsonString(value.AsDateTime().ToDateTimeText());
    default:
        return JsonString(value.AsText());
    }
}

// Text already at or beyond the width is returned as is, never cut.
std::string Padded(const std::string& text, std::size_t width) {
    const std::size_t used = DisplayWidth(text);
    return used >= width ? text : text + std::string(width - used, ' ');
}

} // namespace

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();)
        width += IsWide(DecodeAt(text, i)) ? 2 : 1;
    return width;
}

std::string RowsAsTable(IRowSource& rows) {
    const int columns = rows.ColumnCount();
    // Row 0 holds the column names, so header and data share one width pass.
    std::vector<std::vector<std::string>> cells(1);
    std::vector<std::size_t> widths(columns, 0);
    for (int c = 0; c < columns; ++c)
        cells[0].push_back(rows.Column(c).name);
    while (rows.Next()) {
        std::vector<std::string> line;
        for (int c = 0; c < columns; ++c)
            line.push_back(CellText(rows.Value(c)));
        cells.push_back(std::move(line));
    }
    for (const auto& line : cells) {
        for (int c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], DisplayWidth(line[c]));
    }
    std::string out;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        std::string text;
        for (int c = 0; c < columns; ++c)
            text += (c > 0 ? " | " : "") +
                    (c + 1 < columns ? Padded(cells[r][c], widths[c]) : cells[r][c]);
        out += text + "\n";
        if (r == 0) {
            std::string rule;
            for (int c = 0; c < columns; ++c)
                rule += (c > 0 ? "-+-" : "") + std::string(widths[c], '-');
            out += rule + "\n";
        }
    }
    // The header row is not counted, so an empty source ends with "(0 行)".
    return out + "(" + std::to_string(cells.size() - 1) + " 行)\n";
}

std::string RowsAsJson(IRowSource& rows) {
    const int columns = rows.ColumnCount();
    std::vector<std::string> names;
    // Names are escaped once and reused for every row.
    for (int c = 0; c < columns; ++c)
        names.push_back(JsonString(rows.Column(c).name));
    std::string out = "{\"rows\":[";
    bool first = true;
    while (rows.Next()) {
        out += first ? "{" : ",{";
        first = false;
        for (int c = 0; c < columns; ++c)
            out += (c > 0 ? "," : "") + names[c] + ":" + JsonValue(rows.Value(c));
        out += "}";
    }
    return out + "]}";
}

} // namespace vx::host
