#pragma once
// Column types from declared type names ("varchar(20)", "decimal(18,4)", "datetime"...), as
// SQLite reports a column's declaration.
#include "values/RowSource.h"

#include <optional>
#include <string_view>

namespace vx::db::detail {

/// varchar(n) -> String n; char(n) -> FixedChar n; text, varchar(max) -> Memo; bigint ->
/// LargeInt; smallint, tinyint -> SmallInt; int -> Integer; money, decimal/numeric with scale
/// <= 4 -> Currency (larger scales -> Float); float, real, double -> Float; bit, bool ->
/// Boolean; date -> Date; time -> Time; datetime, timestamp -> DateTime; blob, bytea,
/// varbinary, image -> Blob. Unknown names follow SQLite's affinity words; nullopt when even
/// those say nothing (the values must tell).
std::optional<ColumnInfo> ColumnFromDeclaredType(std::string_view declared);

} // namespace vx::db::detail
