/*
 * Splits a string in place: each call cuts the first token off the front, so repeated calls walk
 * through the fields.
 */
#include "services/TStringParseUtils.h"

#include <charconv>

namespace vx {

std::string TStringParseUtils::NextToken(std::string& text, const std::string& delimiter,
                                         bool skipLeading) {
    if (text.empty() || delimiter.empty())
        return {};
    std::size_t at = text.find(delimiter);
    // Only one leading delimiter is dropped: "--5" with "-" gives an empty token and leaves "5".
    if (at == 0 && skipLeading) {
        text.erase(0, delimiter.size());
        at = text.find(delimiter);
    }
    if (at == std::string::npos) {
        // The last token takes the rest, so "12-15" with "-" gives "12", then "15", and leaves the
        // text empty.
        std::string token = std::move(text);
        text.clear();
        return token;
    }
    std::string token = text.substr(0, at);
    text.erase(0, at + delimiter.size());
    return token;
}

int TStringParseUtils::NextInt(std::string& text, const std::string& delimiter, bool skipLeading,
                               int defaultValue) {
    const std::string token = NextToken(text, delimiter, skipLeading);
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+')
        ++first; // from_chars takes only a minus sign
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Empty, partly numeric and out-of-range tokens all give defaultValue: "12a" and "" do, while
    // "+7" gives 7.
    if (error != std::errc() || end != last || first == last)
        return defaultValue;
    return value;
}

} // namespace vx
