#include "data/adapters/TextMatch.h"

#include "text/Utf8.h"

#include <string>

namespace vx {

namespace {

/// Bytes of the UTF-8 character that starts at `at` (1 for stray bytes).
std::size_t CharLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 1;
    return std::min(length, text.size() - at);
}

/// Greedy matching with one backtrack point per "%": linear in practice, never exponential.
bool Match(std::string_view text, std::string_view pattern) {
    std::size_t t = 0, p = 0;
    std::size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '%') {
            starP = ++p;
            starT = t;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '?') {
            t += CharLength(text, t);
            ++p;
            continue;
        }
        if (p < pattern.size()) {
            const std::size_t len = CharLength(pattern, p);
            if (text.substr(t, len) == pattern.substr(p, len)) {
                t += len;
                p += len;
                continue;
            }
        }
        if (starP == std::string_view::npos)
            return false;
        // Let the last "%" swallow one more character and try again.
        starT += CharLength(text, starT);
        t = starT;
        p = starP;
    }
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

} // namespace

bool TextMatches(std::string_view text, std::string_view pattern, bool caseSensitive) {
    if (caseSensitive)
        return Match(text, pattern);
    const std::string upper = vx::AsciiUpper(text);
    return Match(upper, pattern);
}

} // namespace vx
