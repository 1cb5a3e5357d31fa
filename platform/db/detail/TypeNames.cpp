/*
 * Maps a column's declared type text to a column type and size. The text is first split into a
 * normalised base name and its parenthesised arguments. The base is then matched against a table
 * of known names, and only when none matches is it searched for SQLite's affinity words. Arguments
 * matter only for string sizes and the decimal scale.
 */
#include "db/detail/TypeNames.h"

#include "db/detail/TextUtil.h"
#include "db/detail/ValueText.h"

#include <string>
#include <vector>

namespace vx::db::detail {

namespace {

// A declared type taken apart. Both parts are lower case, so every comparison below is against
// lower-case literals.
struct Declared {
    std::string base;              ///< lower case, blanks collapsed, no arguments
    std::vector<std::string> args; ///< inside the parentheses, trimmed
};

// Lower-cases and trims the part before the first '(' and collapses each run of blanks inside it
// to one space. For example "  Double   Precision (10, 2)" gives base "double precision" and args
// {"10", "2"}.
Declared Split(std::string_view declared) {
    Declared d;
    const auto open = declared.find('(');
    const std::string base = Lower(TrimView(declared.substr(0, open)));
    bool blank = false;
    for (char c : base) {
        if (IsSpace(c)) {
            blank = true;
            continue;
        }
        // A space is added only before a non-blank that follows blanks, so no doubled space can
        // appear.
        if (blank && !d.base.empty())
            d.base += ' ';
        blank = false;
        d.base += c;
    }
    if (open != std::string_view::npos) {
        // Without a closing ')' the arguments run to the end of the text.
        const auto close = declared.find(')', open);
        std::string_view inside = declared.substr(
            open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
        // A comma at the very end leaves nothing more to read, so "(10,)" gives the single
        // argument "10", and "()" gives none.
        while (!inside.empty()) {
            const auto comma = inside.find(',');
            d.args.emplace_back(Lower(TrimView(inside.substr(0, comma))));
            if (comma == std::string_view::npos)
                break;
            inside.remove_prefix(comma + 1);
        }
    }
    return d;
}

// Exact comparison; Split has already lower-cased the base.
bool IsOneOf(const std::string& base, std::initializer_list<std::string_view> names) {
    for (auto name : names) {
        if (base == name)
            return true;
    }
    return false;
}

// Leaves the first member empty; only the type and size come from the declaration.
ColumnInfo Typed(FieldType type, int size = 0) {
    return ColumnInfo{"", type, size};
}

// Reads the first argument as a size. Anything that is not a whole number in 1..999999999, such as
// "max", gives 0, which the callers read as no size.
int SizeArgument(const Declared& d) {
    if (d.args.empty())
        return 0;
    const auto n = ParseInteger(d.args[0]);
    return n && *n > 0 && *n < 1000000000 ? static_cast<int>(*n) : 0;
}

std::optional<ColumnInfo> FromKnownName(const Declared& d) {
    const std::string& b = d.base;
    if (IsOneOf(b, {"bigint", "int8", "bigserial"}))
        return Typed(FieldType::LargeInt);
    if (IsOneOf(b, {"smallint", "tinyint", "int2"}))
        return Typed(FieldType::SmallInt);
    if (IsOneOf(b, {"int", "integer", "int4", "mediumint", "serial"}))
        return Typed(FieldType::Integer);
    if (IsOneOf(b, {"bit", "bool", "boolean"}))
        return Typed(FieldType::Boolean);
    if (IsOneOf(b, {"money", "smallmoney"}))
        return Typed(FieldType::Currency);
    // The scale is the second argument and counts as 0 when absent. So decimal(18) and numeric are
    // Currency, decimal(18,4) is Currency, decimal(18,6) is Float, and a scale that is not a
    // number makes it Float.
    if (IsOneOf(b, {"decimal", "numeric", "number"})) {
        const auto scale = d.args.size() > 1 ? ParseInteger(d.args[1]) : std::optional(0LL);
        return Typed(scale && *scale <= 4 ? FieldType::Currency : FieldType::Float);
    }
    if (IsOneOf(b, {"float", "real", "double", "double precision", "float4", "float8"}))
        return Typed(FieldType::Float);
    if (b == "date")
        return Typed(FieldType::Date);
    // "time with time zone" matches the "time " prefix. "timestamp..." does not, having no space
    // after "time", and falls to the DateTime check.
    if (b == "time" || b.rfind("time ", 0) == 0)
        return Typed(FieldType::Time);
    if (IsOneOf(b, {"datetime", "datetime2", "smalldatetime", "datetimeoffset", "timestamptz"}) ||
        b.rfind("timestamp", 0) == 0)
        return Typed(FieldType::DateTime);
    if (IsOneOf(b, {"varchar", "nvarchar", "varchar2", "nvarchar2", "character varying",
                    "national character varying"})) {
        // A bare varchar and varchar(max) have no usable size and become Memo.
        const int size = SizeArgument(d);
        return size > 0 ? Typed(FieldType::String, size) : Typed(FieldType::Memo);
    }
    if (IsOneOf(b, {"char", "nchar", "character", "national character", "bpchar"})) {
        const int size = SizeArgument(d);
        // A char with no size counts as one character, so char alone is FixedChar 1.
        return Typed(FieldType::FixedChar, size > 0 ? size : 1);
    }
    if (IsOneOf(b, {"text", "ntext", "clob", "xml", "json", "jsonb", "longtext", "mediumtext"}))
        return Typed(FieldType::Memo);
    if (IsOneOf(b, {"blob", "bytea", "image", "varbinary", "binary", "longblob"}))
        return Typed(FieldType::Blob);
    // 36 is the length of a hyphenated UUID text.
    if (IsOneOf(b, {"uniqueidentifier", "uuid"}))
        return Typed(FieldType::String, 36);
    return std::nullopt;
}

/// SQLite's own rules for names it does not know.
std::optional<ColumnInfo> FromAffinity(const std::string& base) {
    // Checked in this order, so the first word found wins: "unsigned big int" is LargeInt, and so
    // is "floating point", because it contains "int".
    if (base.find("int") != std::string::npos)
        return Typed(FieldType::LargeInt);
    if (base.find("char") != std::string::npos || base.find("clob") != std::string::npos ||
        base.find("text") != std::string::npos)
        return Typed(FieldType::Memo);
    if (base.find("blob") != std::string::npos)
        return Typed(FieldType::Blob);
    if (base.find("real") != std::string::npos || base.find("floa") != std::string::npos ||
        base.find("doub") != std::string::npos)
        return Typed(FieldType::Float);
    return std::nullopt;
}

} // namespace

// An empty or blank declaration, or one that is only "(...)", gives nullopt before any name is
// looked up.
std::optional<ColumnInfo> ColumnFromDeclaredType(std::string_view declared) {
    const Declared d = Split(declared);
    if (d.base.empty())
        return std::nullopt;
    if (auto known = FromKnownName(d))
        return known;
    return FromAffinity(d.base);
}

} // namespace vx::db::detail
