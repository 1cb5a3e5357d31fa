/*
 * Turns values into SQL literal text. Quoting doubles single quotes, LIKE patterns escape their
 * wildcards with LikeEscape, numbers and dates go through their own formatters, and ValueLiteral
 * sends a Variant to the matching formatter by its type.
 */
#include "db/SqlLiteral.h"

#include "errors/VxError.h"

#include <charconv>
#include <cmath>

namespace vx::db {

std::string QuoteText(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    out += '\'';
    for (char c : value) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    out += '\'';
    return out;
}

std::string LikeLiteral(std::string_view value, LikeMatch match) {
    std::string pattern;
    // Leading % for EndsWith and Contains, trailing % for StartsWith and Contains; Exact gets
    // neither, so "a_b" becomes 'a!_b' ESCAPE '!'.
    if (match == LikeMatch::EndsWith || match == LikeMatch::Contains)
        pattern += '%';
    for (char c : value) {
        // "[" opens a character class on the original server; escaping it is harmless elsewhere.
        if (c == '%' || c == '_' || c == '[' || c == LikeEscape)
            pattern += LikeEscape;
        pattern += c;
    }
    if (match == LikeMatch::StartsWith || match == LikeMatch::Contains)
        pattern += '%';
    // The pattern is quoted only after escaping, so a quote in the value is doubled by QuoteText
    // and needs no LIKE escape.
    return QuoteText(pattern) + " ESCAPE '" + LikeEscape + "'";
}

std::string NumberLiteral(std::int64_t value) {
    return std::to_string(value);
}

std::string NumberLiteral(double value) {
    if (!std::isfinite(value))
        throw VxError("数值无法写入SQL语句：不是有限的数");
    char buffer[64];
    // to_chars with no format gives the shortest text that reads back as the same value, e.g. 0.1
    // gives "0.1" and 1e20 gives "1e+20".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string NumberLiteral(Currency value) {
    return value.ToString();
}

std::string DateLiteral(const DateTime& value) {
    return QuoteText(value.ToDateTimeText());
}

std::string ValueLiteral(const Variant& value) {
    switch (value.Type()) {
    case VariantType::Null:
        return "NULL";
    // Quoted, because PostgreSQL takes '1' for a boolean column but never the number 1.
    case VariantType::Bool:
        return std::get<bool>(value.Raw()) ? "'1'" : "'0'";
    case VariantType::Int:
        return NumberLiteral(std::get<std::int32_t>(value.Raw()));
    case VariantType::Int64:
        return NumberLiteral(std::get<std::int64_t>(value.Raw()));
    case VariantType::Double:
        return NumberLiteral(std::get<double>(value.Raw()));
    case VariantType::Currency:
        return NumberLiteral(std::get<Currency>(value.Raw()));
    case VariantType::DateTime:
        return DateLiteral(std::get<DateTime>(value.Raw()));
    case VariantType::Text:
        return QuoteText(std::get<std::string>(value.Raw()));
    case VariantType::Bytes:
        break;
    }
    // Bytes break out of the switch to reach this throw.
    throw VxError("二进制数据不能写入SQL语句，请使用参数");
}

} // namespace vx::db
