#pragma once
// An institution name goes into C++, JSON, XML and CMake texts of a generated driver project;
// each escape keeps the name one value of its language, whatever characters it holds.
#include <string>
#include <string_view>

namespace vx::driverproject {

/// The body of a C++ string literal (without the quotes): backslash, quote and control
/// characters escaped; octal escapes, so that a following digit never joins the escape.
std::string CppLiteral(std::string_view text);
/// The body of a JSON string (without the quotes).
std::string JsonString(std::string_view text);
/// XML text and attribute values: & < > " ' as entities, line breaks and tabs as character
/// references.
std::string XmlText(std::string_view text);
/// The body of a CMake quoted argument: backslash, quote and "$" escaped, so no variable is
/// expanded.
std::string CMakeQuoted(std::string_view text);
/// One line of a C++ or CMake comment: line breaks become spaces and a trailing backslash,
/// which would join the next line to a C++ comment, is kept from the end.
std::string CommentLine(std::string_view text);

} // namespace vx::driverproject
