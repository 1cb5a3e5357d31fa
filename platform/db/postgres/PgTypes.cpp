/*
 * Maps PostgreSQL type OIDs and type modifiers to column descriptions, turns text-format result
 * fields into Variants, and turns bound values into parameters. ColumnFromType picks the FieldType
 * once per column, and ValueFromText later dispatches on that FieldType, using the OID only to
 * tell money from numeric. Texts that do not parse come back as strings rather than throwing.
 * EncodeParameter works the other way, sending values as text and bytes as binary.
 */
#include "db/postgres/PgTypes.h"

#include "db/detail/ValueText.h"

#include <limits>

namespace vx::db::postgres {

using detail::ParseDouble;
using detail::ParseInteger;

namespace {

ColumnInfo Typed(FieldType type, int size = 0) {
    return ColumnInfo{"", type, size};
}

// A numeric typmod is ((precision << 16) | scale) + 4, and is below 4 when no precision was
// declared. numeric(10,2) gives 655366, so scale 2 and Currency; numeric(12,6) gives scale 6 and
// Float; a plain numeric or a sum gives -1 and Currency.
ColumnInfo NumericColumn(int typmod) {
    if (typmod < 4)
        return Typed(FieldType::Currency);
    const int scale = (typmod - 4) & 0xffff;
    return Typed(scale <= 4 ? FieldType::Currency : FieldType::Float);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Hex-format bytea is "\x" followed by two hex digits per byte, so "\x4142" gives the bytes 0x41
// 0x42. Text without the prefix is taken as raw bytes, and any non-hex digit makes the whole field
// come back as its text.
Variant ByteaValue(std::string_view text) {
    if (text.substr(0, 2) != "\\x")
        return Variant(Bytes(text.begin(), text.end()));
    Bytes bytes;
    bytes.reserve((text.size() - 2) / 2);
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return Variant(std::string(text));
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return Variant(std::move(bytes));
}

/// The money type prints with the server's currency symbol and group separators.
Variant MoneyValue(std::string_view text) {
    // Only digits and the point are kept, so "-$1,234.50" becomes "1234.50"; the sign comes from a
    // minus or an opening parenthesis anywhere in the text, giving -1234.50.
    std::string plain;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '.')
            plain += c;
    }
    const bool negative =
        text.find('-') != std::string_view::npos || text.find('(') != std::string_view::npos;
    if (const auto value = Currency::Parse(plain))
        return Variant(negative ? -*value : *value);
    return Variant(std::string(text));
}

// SmallInt and Integer columns give an int when the value fits in 32 bits and an int64 otherwise;
// LargeInt columns always give an int64, so "5" from an int8 column is an int64 5.
Variant IntegerValue(std::string_view text, bool large) {
    const auto value = ParseInteger(text);
    if (!value)
        return Variant(std::string(text));
    if (!large && *value >= std::numeric_limits<std::int32_t>::min() &&
        *value <= std::numeric_limits<std::int32_t>::max())
        return Variant(static_cast<int>(*value));
    return Variant(static_cast<std::int64_t>(*value));
}

Variant DoubleValue(std::string_view text) {
    if (const auto value = ParseDouble(text))
        return Variant(*value);
    return Variant(std::string(text));
}

} // namespace

// ObjectId maps to LargeInt because an oid is an unsigned 32-bit value that can exceed int. For
// char(n) and varchar(n) the typmod is n + 4, so varchar(20) arrives as 24 and gives String of
// size 20, while an unbounded varchar (typmod -1) gives Memo.
ColumnInfo ColumnFromType(Oid type, int typmod) {
    switch (type) {
    case oid::Bool:
        return Typed(FieldType::Boolean);
    case oid::Bytea:
        return Typed(FieldType::Blob);
    case oid::Char:
        return Typed(FieldType::FixedChar, 1);
    case oid::Name:
        return Typed(FieldType::String, 63);
    case oid::Int8:
    case oid::ObjectId:
        return Typed(FieldType::LargeInt);
    case oid::Int2:
        return Typed(FieldType::SmallInt);
    case oid::Int4:
        return Typed(FieldType::Integer);
    case oid::Text:
    case oid::Json:
    case oid::Jsonb:
    case oid::Xml:
        return Typed(FieldType::Memo);
    case oid::Float4:
    case oid::Float8:
        return Typed(FieldType::Float);
    case oid::Money:
        return Typed(FieldType::Currency);
    case oid::BpChar:
        return Typed(FieldType::FixedChar, typmod > 4 ? typmod - 4 : 0);
    case oid::VarChar:
        return typmod > 4 ? Typed(FieldType::String, typmod - 4) : Typed(FieldType::Memo);
    case oid::Date:
        return Typed(FieldType::Date);
    case oid::Time:
    case oid::TimeTz:
        return Typed(FieldType::Time);
    case oid::Timestamp:
    case oid::TimestampTz:
        return Typed(FieldType::DateTime);
    case oid::Numeric:
        return NumericColumn(typmod);
    case oid::Uuid:
        return Typed(FieldType::String, 36);
    default:
        return Typed(FieldType::String);
    }
}

Variant ValueFromText(std::string_view text, FieldType type, Oid typeOid) {
    switch (type) {
    case FieldType::Boolean:
        // The text format prints booleans as "t" or "f"; any other text reads as false.
        return Variant(text == "t" || text == "true");
    case FieldType::SmallInt:
    case FieldType::Integer:
        return IntegerValue(text, false);
    case FieldType::LargeInt:
        return IntegerValue(text, true);
    case FieldType::Float:
        return DoubleValue(text);
    case FieldType::Currency:
        // The money type carries currency formatting and needs its own parser, whereas a numeric
        // column sends plain digits.
        if (typeOid == oid::Money)
            return MoneyValue(text);
        if (const auto value = Currency::Parse(text))
            return Variant(*value);
        return DoubleValue(text); // beyond the range of money, or NaN
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        if (const auto value = detail::ParseDateTimeText(text))
            return Variant(*value);
        return Variant(std::string(text)); // infinity, dates before Christ
    case FieldType::Blob:
        return ByteaValue(text);
    default:
        return Variant(std::string(text));
    }
}

namespace {

// Types with no case here go as Unknown, so the server infers them from where the parameter
// stands.
Oid DeclaredOid(FieldType type) {
    switch (type) {
    case FieldType::Boolean:
        return oid::Bool;
    case FieldType::SmallInt:
    case FieldType::Word:
        return oid::Int2;
    case FieldType::Integer:
    case FieldType::AutoInc:
        return oid::Int4;
    case FieldType::LargeInt:
        return oid::Int8;
    case FieldType::Float:
        return oid::Float8;
    case FieldType::Currency:
    case FieldType::BCD:
        return oid::Numeric;
    case FieldType::Date:
        return oid::Date;
    case FieldType::Time:
        return oid::Time;
    case FieldType::DateTime:
        return oid::Timestamp;
    case FieldType::Blob:
    case FieldType::Bytes:
    case FieldType::VarBytes:
        return oid::Bytea;
    default:
        return oid::Unknown;
    }
}

std::string DateTimeParameterText(const DateTime& value, FieldType type) {
    if (type == FieldType::Date)
        return detail::DateTimeText(value, true);
    if (type == FieldType::Time)
        return detail::TimeText(value);
    return detail::DateTimeText(value);
}

} // namespace

EncodedParameter EncodeParameter(const detail::BoundValue& bound) {
    EncodedParameter p;
    // The declared type fixes the OID for every value kind except bytes, which always override it
    // with bytea. A Text value bound as Integer therefore goes as text with Int4, and the server
    // parses it.
    p.type = DeclaredOid(bound.type);
    const Variant& v = bound.Value();
    switch (v.Type()) {
    case VariantType::Null:
        p.isNull = true;
        break;
    case VariantType::Bool:
        // Booleans go as "1" and "0", which the server accepts as boolean input.
        p.data = std::get<bool>(v.Raw()) ? "1" : "0";
        break;
    case VariantType::Int:
        p.data = std::to_string(std::get<std::int32_t>(v.Raw()));
        break;
    case VariantType::Int64:
        p.data = std::to_string(std::get<std::int64_t>(v.Raw()));
        break;
    case VariantType::Double:
        p.data = detail::DoubleText(std::get<double>(v.Raw()));
        break;
    case VariantType::Currency:
        p.data = std::get<Currency>(v.Raw()).ToString();
        break;
    case VariantType::DateTime:
        p.data = DateTimeParameterText(std::get<DateTime>(v.Raw()), bound.type);
        break;
    case VariantType::Text:
        p.data = std::get<std::string>(v.Raw());
        break;
    case VariantType::Bytes: {
        const auto& bytes = std::get<Bytes>(v.Raw());
        p.data.assign(bytes.begin(), bytes.end());
        p.type = oid::Bytea;
        p.binary = true;
        break;
    }
    }
    return p;
}

} // namespace vx::db::postgres
