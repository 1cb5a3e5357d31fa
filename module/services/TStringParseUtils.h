#pragma once
// Reads delimited texts such as "12-15" or "a|b|c" one token at a time.
#include <string>

namespace vx {

class TStringParseUtils final {
public:
    /// Removes and returns the text before `delimiter`, dropping the delimiter too; the whole
    /// text when there is none. With `skipLeading`, one delimiter at the very start is dropped
    /// first. An empty text or delimiter gives an empty token and leaves the text alone.
    static std::string NextToken(std::string& text, const std::string& delimiter, bool skipLeading);
    /// NextToken as a decimal integer, or `defaultValue` when the token is none.
    static int NextInt(std::string& text, const std::string& delimiter, bool skipLeading,
                       int defaultValue);
};

} // namespace vx
