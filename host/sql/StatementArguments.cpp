/*
 * Turns command-line argument texts into typed values for a statement's format string and formats
 * it. PlaceholderKinds scans the format for placeholders of the form
 * %[index:][-][width|*][.precision|*]type and records per argument position whether it takes an
 * integer, a float, a string or a string already inside quotes. TypeArguments then parses or
 * quotes each text by that kind and rejects any text without a placeholder, and FormatStatement
 * passes the typed values to Format.
 */
#include "sql/StatementArguments.h"

#include "db/SqlLiteral.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "text/Utf8.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace vx::host {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

// d and x read integers and f, n, e and g read floats; anything else gives '?', which also marks a
// position no placeholder uses.
char KindOfType(char type) {
    switch (std::tolower(static_cast<unsigned char>(type))) {
    case 'd':
    case 'x':
        return 'd';
    case 'f':
    case 'n':
    case 'e':
    case 'g':
        return 'f';
    case 's':
        return 's';
    default:
        return '?';
    }
}

// The first placeholder seen for a position decides its kind; skipped positions are filled with
// '?'.
void Assign(std::vector<char>& kinds, std::size_t index, char kind) {
    if (kinds.size() <= index)
        kinds.resize(index + 1, '?');
    if (kinds[index] == '?')
        kinds[index] = kind;
}

// Surrounding whitespace is ignored; values in int range come back as int, larger ones as 64-bit.
// The message counts arguments from 1.
Variant ParseInteger(const std::string& text, std::size_t position) {
    const std::string trimmed = Trim(text);
    std::int64_t value = 0;
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    const auto [stop, ec] = std::from_chars(begin, end, value);
    if (trimmed.empty() || ec != std::errc() || stop != end)
        throw VxError("第 " + std::to_string(position + 1) + " 个参数应为整数: " + text);
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        return Variant(static_cast<int>(value));
    return Variant(value);
}

Variant ParseNumber(const std::string& text, std::size_t position) {
    const std::string trimmed = Trim(text);
    double value = 0;
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    const auto [stop, ec] = std::from_chars(begin, end, value);
    if (trimmed.empty() || ec != std::errc() || stop != end)
        throw VxError("第 " + std::to_string(position + 1) + " 个参数应为数值: " + text);
    return Variant(value);
}

// Doubles each single quote, so O'Neil becomes O''Neil.
std::string DoubleQuotes(const std::string& text) {
    std::string doubled;
    doubled.reserve(text.size());
    for (char c : text) {
        doubled += c;
        if (c == '\'')
            doubled += c;
    }
    return doubled;
}

} // namespace

std::vector<char> PlaceholderKinds(std::string_view format) {
    std::vector<char> kinds;
    std::size_t next = 0; // the implicit argument position
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        // "%%" is a literal percent sign and takes no argument.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        // "%3:s" selects argument 3 and moves the implicit position after it.
        const std::size_t digitsEnd = SkipDigits(format, j);
        if (digitsEnd > j && digitsEnd < format.size() && format[digitsEnd] == ':') {
            std::from_chars(format.data() + j, format.data() + digitsEnd, next);
            j = digitsEnd + 1;
        }
        if (j < format.size() && format[j] == '-')
            ++j;
        // A '*' width or precision consumes an argument of its own as an integer, before the
        // value: "%*.*f" gives kinds d, d, f.
        if (j < format.size() && format[j] == '*') {
            Assign(kinds, next++, 'd');
            ++j;
        } else {
            j = SkipDigits(format, j);
        }
        if (j < format.size() && format[j] == '.') {
            ++j;
            if (j < format.size() && format[j] == '*') {
                Assign(kinds, next++, 'd');
                ++j;
            } else {
                j = SkipDigits(format, j);
            }
        }
        if (j >= format.size())
            break; // malformed: Format reports it
        char kind = KindOfType(format[j]);
        // '%s' written between quotes in the text: the value only needs its quotes doubled.
        if (kind == 's' && i > 0 && format[i - 1] == '\'' && j + 1 < format.size() &&
            format[j + 1] == '\'')
            kind = 'q';
        // An unknown type letter neither records a kind nor advances the implicit position.
        if (kind != '?')
            Assign(kinds, next++, kind);
        i = j;
    }
    return kinds;
}

std::vector<Variant> TypeArguments(std::string_view format,
                                   const std::vector<std::string>& values) {
    const std::vector<char> kinds = PlaceholderKinds(format);
    std::vector<Variant> typed;
    typed.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A value beyond the last placeholder, or at a position no placeholder uses, reaches the
        // default case and throws.
        const char kind = i < kinds.size() ? kinds[i] : '?';
        switch (kind) {
        case 'd':
            typed.push_back(ParseInteger(values[i], i));
            break;
        case 'f':
            typed.push_back(ParseNumber(values[i], i));
            break;
        case 's':
            // A bare %s gets its text through db::QuoteText, while a 'q' position only has its
            // quotes doubled, since the format already supplies the surrounding quotes.
            typed.push_back(Variant(db::QuoteText(values[i])));
            break;
        case 'q':
            typed.push_back(Variant(DoubleQuotes(values[i])));
            break;
        default:
            throw VxError("第 " + std::to_string(i + 1) +
                          " 个参数在语句中没有对应的占位符: " + values[i]);
        }
    }
    return typed;
}

std::string FormatStatement(std::string_view format, const std::vector<std::string>& values) {
    const std::vector<Variant> typed = TypeArguments(format, values);
    return Format(format, typed);
}

} // namespace vx::host
