#pragma once
// Typed statement arguments for texts that module code formats: a value never becomes SQL
// except through one of these. The results are valid on SQLite, PostgreSQL and the hospital's
// original server alike.
#include "values/Currency.h"
#include "values/DateTime.h"
#include "values/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vx::db {

/// 'text' with every quote doubled.
std::string QuoteText(std::string_view value);

enum class LikeMatch { Exact, StartsWith, EndsWith, Contains };

/// The escape character of LikeLiteral: rare in data and no escape in any string syntax.
inline constexpr char LikeEscape = '!';

/// A LIKE pattern that matches `value` literally (% _ [ and the escape character escaped),
/// with the wildcards of `match` around it and its own ESCAPE clause:
///   LikeLiteral("5%", LikeMatch::Contains) == "'%5!%%' ESCAPE '!'"
/// so that "name LIKE " + LikeLiteral(x) is a complete condition.
std::string LikeLiteral(std::string_view value, LikeMatch match = LikeMatch::Contains);

std::string NumberLiteral(std::int64_t value);
inline std::string NumberLiteral(int value) {
    return NumberLiteral(std::int64_t(value));
}
/// Shortest text that reads back as the same double, "." as decimal point. Throws VxError for
/// infinities and NaN, which no SQL dialect can write.
std::string NumberLiteral(double value);
std::string NumberLiteral(Currency value);

/// 'YYYY-MM-DD HH:NN:SS'
std::string DateLiteral(const DateTime& value);

/// NULL, a number, '1'/'0' for booleans, a date literal or a quoted text. Throws VxError for bytes.
std::string ValueLiteral(const Variant& value);

} // namespace vx::db
