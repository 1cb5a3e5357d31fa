#pragma once
// Arguments typed in by a person (the `sql` command) become statement arguments by what the
// placeholder they fill asks for: %d and %x an integer, %f %n %e %g a number, %s a text that
// goes in as a quoted literal (quotes doubled), or with its quotes doubled only where the text
// already puts it between quotes ('%s'). A value therefore never becomes SQL text.
#include "values/Variant.h"

#include <string>
#include <string_view>
#include <vector>

namespace vx::host {

/// The argument kind each position of `format` asks for: 'd' (also x and "*" widths),
/// 'f' (f n e g), 's', or 'q' for a '%s' between quotes; '?' for a position no placeholder names.
std::vector<char> PlaceholderKinds(std::string_view format);

/// Typed values for `format`. Throws VxError for a value that is not the number its
/// placeholder asks for, and for more values than placeholders.
std::vector<Variant> TypeArguments(std::string_view format, const std::vector<std::string>& values);

/// The statement text with the values formatted in (vx::Format); throws VxError as above and
/// for missing values.
std::string FormatStatement(std::string_view format, const std::vector<std::string>& values);

} // namespace vx::host
