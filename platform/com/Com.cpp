/*
 * Converts GUIDs between their braced text form and the struct. ParseGuid reads 32 hex digits as
 * 16 bytes in text order and packs the first eight bytes big-endian into Data1 to Data3;
 * GuidToString prints the fields back in upper case.
 */
#include "com/Com.h"

#include <cstdio>
#include <stdexcept>

namespace vx {

const GUID IID_IUnknown = ParseGuid("{00000000-0000-0000-C000-000000000046}");

namespace {
// Returns -1 for any non-hex character; ParseGuid turns that into an error.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

// Before each byte, a single '-' is skipped if present. The final position check requires exactly
// four skips: 1 + 32 digits + 4 dashes = 37, which is where the closing brace sits.
GUID ParseGuid(std::string_view text) {
    // {8-4-4-4-12}
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        throw std::invalid_argument("bad GUID text");
    std::uint8_t bytes[16];
    std::size_t pos = 1;
    for (int i = 0; i < 16; ++i) {
        if (text[pos] == '-')
            ++pos;
        const int hi = HexDigit(text[pos]), lo = HexDigit(text[pos + 1]);
        if (hi < 0 || lo < 0)
            throw std::invalid_argument("bad GUID text");
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        pos += 2;
    }
    if (pos != 37)
        throw std::invalid_argument("bad GUID text");
    GUID g;
    g.Data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
              (std::uint32_t(bytes[2]) << 8) | bytes[3];
    // As an example, bytes 0x12 and 0x34 give 0x1234: the first byte is the high half.
    g.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    g.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = bytes[8 + i];
    return g;
}

std::string GuidToString(const GUID& g) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1,
                  g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

} // namespace vx
