/*
 * Turns an arbitrary institution name into text that stays a single value of a C++ literal, a JSON
 * string, XML text, a CMake quoted argument or a comment line. CppLiteral and JsonString share one
 * backslash loop and differ only in which further bytes they escape and how. Bytes from 0x80 up,
 * as in UTF-8 names, pass through every escape unchanged.
 */
#include "project/TextEscapes.h"

#include <cstdio>

namespace vx::driverproject {

namespace {
std::string Octal(unsigned char c) {
    char buffer[8];
    // Always three octal digits, since an unsigned char is at most 0377. So 0x01 becomes \001, and
    // a digit that follows can never join the escape.
    std::snprintf(buffer, sizeof buffer, "\\%03o", c);
    return buffer;
}

std::string Unicode(unsigned char c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
    return buffer;
}

/// Backslash, quote, line breaks and tabs escaped as C and JSON both write them; every other
/// character for which `control` answers a text becomes that text.
std::string BackslashEscaped(std::string_view text, std::string (*control)(unsigned char)) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // An empty answer from the callback means the byte needs no escape. Only the C++
            // variant also escapes DEL (0x7f).
            if (const std::string escaped = control(static_cast<unsigned char>(ch));
                !escaped.empty())
                out += escaped;
            else
                out += ch;
        }
    }
    return out;
}
} // namespace

std::string CppLiteral(std::string_view text) {
    return BackslashEscaped(
        text, [](unsigned char c) { return c < 0x20 || c == 0x7f ? Octal(c) : std::string(); });
}

std::string JsonString(std::string_view text) {
    return BackslashEscaped(text,
                            [](unsigned char c) { return c < 0x20 ? Unicode(c) : std::string(); });
}

std::string XmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        // As references they survive an attribute, whose plain white space a reader flattens.
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

std::string CMakeQuoted(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // These are the three characters special in a CMake quoted argument. An escaped "$" keeps
        // ${...} from expanding, so a$b is written a\$b.
        if (ch == '\\' || ch == '"' || ch == '$')
            out += '\\';
        out += ch;
    }
    return out;
}

std::string CommentLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text)
        out += ch == '\n' || ch == '\r' ? ' ' : ch;
    // Trailing spaces are trimmed too, so a backslash hidden behind them is still removed. A name
    // ending in a backslash, CR and LF becomes that backslash plus two spaces, then nothing after
    // the last letter.
    while (!out.empty() && (out.back() == '\\' || out.back() == ' '))
        out.pop_back();
    return out;
}

} // namespace vx::driverproject
