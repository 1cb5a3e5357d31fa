#pragma once
// The wildcard text match of the find routines and of dataset filter texts.
#include <string_view>

namespace vx {

/// True when the whole `text` matches `pattern`: "%" stands for any run of characters (also
/// none), "?" for exactly one character (a UTF-8 character, not a byte); there is no escape.
/// Unless case sensitive the text is compared in upper case (ASCII letters; Chinese has no
/// case) - the caller upper-cases the pattern.
bool TextMatches(std::string_view text, std::string_view pattern, bool caseSensitive);

} // namespace vx
