#pragma once
// UTF-8 helpers: field sizes and widths count characters, not bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

std::size_t Utf8Length(std::string_view text);
/// The byte offset where character number `count` starts (the size when the text is shorter).
std::size_t Utf8ByteOffset(std::string_view text, std::size_t count);
/// The first `count` characters.
std::string Utf8Left(std::string_view text, std::size_t count);
bool IsValidUtf8(std::string_view text);
/// ASCII letters folded; other characters unchanged.
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
bool SameTextIgnoringCase(std::string_view a, std::string_view b);
/// Drops leading and trailing spaces and control characters.
std::string Trim(std::string_view text);
/// Trim without a copy: a view into `text`.
std::string_view TrimView(std::string_view text);

} // namespace vx
