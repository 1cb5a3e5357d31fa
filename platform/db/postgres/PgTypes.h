#pragma once
// PostgreSQL type OIDs to column types, result texts to values, and values to parameters.
#include "db/Backend.h"
#include "values/RowSource.h"

#include <string>

namespace vx::db::postgres {

using Oid = unsigned int;

namespace oid {
inline constexpr Oid Unknown = 0; ///< lets the server infer the type from the context
inline constexpr Oid Bool = 16;
inline constexpr Oid Bytea = 17;
inline constexpr Oid Char = 18;
inline constexpr Oid Name = 19;
inline constexpr Oid Int8 = 20;
inline constexpr Oid Int2 = 21;
inline constexpr Oid Int4 = 23;
inline constexpr Oid Text = 25;
inline constexpr Oid ObjectId = 26;
inline constexpr Oid Json = 114;
inline constexpr Oid Xml = 142;
inline constexpr Oid Float4 = 700;
inline constexpr Oid Float8 = 701;
inline constexpr Oid UnknownLiteral = 705;
inline constexpr Oid Money = 790;
inline constexpr Oid BpChar = 1042;
inline constexpr Oid VarChar = 1043;
inline constexpr Oid Date = 1082;
inline constexpr Oid Time = 1083;
inline constexpr Oid Timestamp = 1114;
inline constexpr Oid TimestampTz = 1184;
inline constexpr Oid TimeTz = 1266;
inline constexpr Oid Numeric = 1700;
inline constexpr Oid Uuid = 2950;
inline constexpr Oid Jsonb = 3802;
} // namespace oid

/// numeric with scale <= 4, or without a declared scale (sums, averages) -> Currency.
ColumnInfo ColumnFromType(Oid type, int typmod);

/// The value of a result field in text format; never throws (unreadable texts stay texts).
Variant ValueFromText(std::string_view text, FieldType type, Oid oid);

struct EncodedParameter {
    Oid type = oid::Unknown;
    std::string data;
    bool isNull = false;
    bool binary = false;
};

/// Values go as text of unknown type, so that the server reads them as it would a literal in
/// the same place (a text compared with an integer column, "1" into a boolean); a declared
/// parameter type fixes the type; bytes always go as bytea in binary.
EncodedParameter EncodeParameter(const detail::BoundValue& bound);

} // namespace vx::db::postgres
