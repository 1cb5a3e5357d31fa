#pragma once
// How values are written as text for the backends and read back from their texts.
#include "values/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace vx::db::detail {

/// "YYYY-MM-DD HH:MM:SS", with ".mmm" only when there are milliseconds; "YYYY-MM-DD" alone
/// for `dateOnly`. Fixed widths, so that texts sort as the times do.
std::string DateTimeText(const DateTime& value, bool dateOnly = false);
/// "HH:MM:SS[.mmm]"
std::string TimeText(const DateTime& value);

/// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.f...]]" ("T" may separate; a trailing zone such
/// as "+08" or "Z" is ignored, the wall-clock time is kept) and "HH:MM[:SS[.f...]]" (a time of
/// day on 1899-12-30, the zero of serial days).
std::optional<DateTime> ParseDateTimeText(std::string_view text);

/// True when the whole text is a date or a date-time in the form above (not a bare time).
bool LooksLikeDateTime(std::string_view text);

/// Shortest round-trip text with "."; never touches the locale.
std::string DoubleText(double value);
std::optional<double> ParseDouble(std::string_view text);
std::optional<long long> ParseInteger(std::string_view text);

} // namespace vx::db::detail
