/*
 * Byte-level UTF-8 and ASCII helpers. Utf8Length and Utf8ByteOffset count characters by skipping
 * continuation bytes without validating, while IsValidUtf8 checks sequences strictly. The case and
 * trim functions change only ASCII bytes, so multi-byte sequences pass through unchanged.
 */
#include "text/Utf8.h"

#include <cstdint>

namespace vx {
namespace {

// Continuation bytes have the form 10xxxxxx, 0x80 to 0xBF.
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Trim drops spaces and control characters, as the original's Trim did.
bool IsBlank(char c) {
    // Every byte up to 0x20 is blank, including NUL, tab and line ends; bytes of 0x80 and above
    // never are, so trimming cannot cut a UTF-8 sequence.
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        // Each non-continuation byte starts a character, so "é" (C3 A9) counts 1; a stray invalid
        // byte also counts 1.
        count += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    }
    return count;
}

std::size_t Utf8ByteOffset(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    while (pos < text.size() && count > 0) {
        // Steps over one lead byte and its continuation bytes per character: for "aéb", count 2
        // gives 3, where "b" starts, and count 0 gives 0.
        ++pos;
        while (pos < text.size() && IsContinuation(static_cast<unsigned char>(text[pos]))) {
            ++pos;
        }
        --count;
    }
    return pos;
}

std::string Utf8Left(std::string_view text, std::size_t count) {
    return std::string(text.substr(0, Utf8ByteOffset(text, count)));
}

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int extra;
        std::uint32_t cp;
        // The lead byte fixes how many continuation bytes follow and supplies the top bits of the
        // code point.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return false; // stray continuation byte, overlong two-byte lead, or beyond U+10FFFF
        }
        // The lead needs extra bytes after it; E2 82 at the end is rejected as truncated.
        if (end - p <= extra) {
            return false;
        }
        for (int i = 1; i <= extra; ++i) {
            if (!IsContinuation(p[i])) {
                return false;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Lead ranges alone cannot catch these: E0 80 80 decodes to 0 (overlong), ED A0 80 to
        // U+D800 (surrogate), F4 90 80 80 to U+110000.
        const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        if (overlong || surrogate || cp > 0x10FFFF) {
            return false;
        }
        p += extra + 1;
    }
    return true;
}

std::string AsciiUpper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = UpperAscii(c);
    }
    return result;
}

std::string AsciiLower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = LowerAscii(c);
    }
    return result;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    // Byte lengths must match, and only ASCII letters fold, so non-ASCII bytes must be identical.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) {
            return false;
        }
    }
    return true;
}

std::string Trim(std::string_view text) {
    return std::string(TrimView(text));
}

std::string_view TrimView(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace vx
