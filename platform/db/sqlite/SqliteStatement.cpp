/*
 * Turns a stepped SQLite statement into rows of typed values for IRowSource. The constructor names
 * each column and takes its type from the declared type. For columns with none, it reads rows
 * ahead and keeps them unconverted until a non-null value fixes each such type. Next serves those
 * queued rows first, converting each cell through Convert by its column's type, and only then
 * steps the statement again. When the statement is released, StatementDeleter parks it, reset, in
 * its slot or finalises it.
 */
#include "db/sqlite/SqliteStatement.h"

#include "db/detail/TypeNames.h"
#include "db/detail/ValueText.h"
#include "db/sqlite/SqliteError.h"
#include "errors/VxError.h"

#include <sqlite3.h>

#include <limits>

namespace vx::db::sqlite {

using detail::ParseDateTimeText;
using detail::ParseDouble;
using detail::ParseInteger;

// A slot holds at most one idle statement. One is parked only while the slot is open and empty;
// with a null slot, a closed slot or an occupied slot, the statement is finalised.
void StatementDeleter::operator()(sqlite3_stmt* stmt) const noexcept {
    if (slot && slot->open && !slot->idle) {
        // Resetting ends the statement's read, so that it holds no lock while it waits.
        sqlite3_reset(stmt);
        slot->idle = stmt;
        return;
    }
    sqlite3_finalize(stmt);
}

namespace {

bool FitsInt32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() &&
           v <= std::numeric_limits<std::int32_t>::max();
}

// Values in int32 range become an int Variant and others stay 64-bit, so 3000000000 stays int64.
Variant IntegerVariant(std::int64_t v) {
    return FitsInt32(v) ? Variant(static_cast<int>(v)) : Variant(v);
}

// Picks a type for a column with no declared type from its first non-null value: integers by
// range, doubles as Float, blobs as Blob, date-like texts as Date or DateTime, anything else
// String. The size is always 0.
ColumnInfo ColumnFromValue(const Variant& native) {
    switch (native.Type()) {
    case VariantType::Int64: {
        const bool small = FitsInt32(std::get<std::int64_t>(native.Raw()));
        return {"", small ? FieldType::Integer : FieldType::LargeInt, 0};
    }
    case VariantType::Double:
        return {"", FieldType::Float, 0};
    case VariantType::Bytes:
        return {"", FieldType::Blob, 0};
    case VariantType::Text: {
        // SQLite keeps times as text; getdate() and date() expressions come back this way.
        const auto& text = std::get<std::string>(native.Raw());
        // A date-like text of at most ten characters, the length of YYYY-MM-DD, is a Date; a
        // longer one carrying a time of day is a DateTime.
        if (detail::LooksLikeDateTime(text))
            return {"", text.size() <= 10 ? FieldType::Date : FieldType::DateTime, 0};
        return {"", FieldType::String, 0};
    }
    default:
        return {"", FieldType::String, 0};
    }
}

// With `large` the result stays int64; otherwise IntegerVariant narrows it when it fits. A double
// converts only when it has no fraction, so 3.0 gives 3 while 3.5 stays a double. A text must
// parse as an integer, and anything else is returned as stored.
Variant ToInteger(const Variant& native, bool large) {
    const auto wrap = [large](std::int64_t v) { return large ? Variant(v) : IntegerVariant(v); };
    switch (native.Type()) {
    case VariantType::Int64:
        return wrap(std::get<std::int64_t>(native.Raw()));
    case VariantType::Double: {
        const double d = std::get<double>(native.Raw());
        return d == static_cast<double>(static_cast<std::int64_t>(d))
                   ? wrap(static_cast<std::int64_t>(d))
                   : native;
    }
    case VariantType::Text:
        if (const auto v = ParseInteger(std::get<std::string>(native.Raw())))
            return wrap(*v);
        return native;
    default:
        return native;
    }
}

// Any nonzero number is true. A text must match one of the listed spellings exactly, so "yes" or "
// 1" comes back as the stored text.
Variant ToBoolean(const Variant& native) {
    switch (native.Type()) {
    case VariantType::Int64:
        return Variant(std::get<std::int64_t>(native.Raw()) != 0);
    case VariantType::Double:
        return Variant(std::get<double>(native.Raw()) != 0);
    case VariantType::Text: {
        const std::string& t = std::get<std::string>(native.Raw());
        if (t == "1" || t == "true" || t == "True" || t == "TRUE")
            return Variant(true);
        if (t == "0" || t == "false" || t == "False" || t == "FALSE")
            return Variant(false);
        return native;
    }
    default:
        return native;
    }
}

Variant ToFloat(const Variant& native) {
    switch (native.Type()) {
    case VariantType::Int64:
        return Variant(static_cast<double>(std::get<std::int64_t>(native.Raw())));
    case VariantType::Text:
        if (const auto v = ParseDouble(std::get<std::string>(native.Raw())))
            return Variant(*v);
        return native;
    default:
        return native;
    }
}

// Money is kept as SQLite's own number (the NUMERIC affinity of money and decimal columns
// turns it into an integer or a double); four decimals restore the exact amount.
Variant ToCurrency(const Variant& native) {
    switch (native.Type()) {
    case VariantType::Int64:
        return Variant(Currency::FromInt(std::get<std::int64_t>(native.Raw())));
    case VariantType::Double:
        return Variant(Currency::FromDouble(std::get<double>(native.Raw())));
    case VariantType::Text:
        if (const auto v = Currency::Parse(std::get<std::string>(native.Raw())))
            return Variant(*v);
        return native;
    default:
        return native;
    }
}

// Only texts that ParseDateTimeText accepts become date-times; numbers and unparsable texts are
// returned as stored.
Variant ToDateTime(const Variant& native) {
    if (native.Type() == VariantType::Text) {
        if (const auto v = ParseDateTimeText(std::get<std::string>(native.Raw())))
            return Variant(*v);
    }
    return native;
}

// Numbers are formatted as text, and blob bytes are copied into a string byte for byte.
Variant ToText(const Variant& native) {
    switch (native.Type()) {
    case VariantType::Int64:
        return Variant(std::to_string(std::get<std::int64_t>(native.Raw())));
    case VariantType::Double:
        return Variant(detail::DoubleText(std::get<double>(native.Raw())));
    case VariantType::Bytes: {
        const auto& bytes = std::get<Bytes>(native.Raw());
        return Variant(std::string(bytes.begin(), bytes.end()));
    }
    default:
        return native;
    }
}

Variant ToBytes(const Variant& native) {
    if (native.Type() == VariantType::Text) {
        const auto& text = std::get<std::string>(native.Raw());
        return Variant(Bytes(text.begin(), text.end()));
    }
    return native;
}

/// Never throws: a value that does not fit its column's type comes back as it is stored.
Variant Convert(const Variant& native, FieldType type) {
    // Null passes through for every type. Each group of field types shares one converter, and
    // unlisted types keep the native value.
    if (native.IsNull())
        return native;
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
        return ToInteger(native, false);
    case FieldType::LargeInt:
        return ToInteger(native, true);
    case FieldType::Boolean:
        return ToBoolean(native);
    case FieldType::Float:
        return ToFloat(native);
    case FieldType::Currency:
    case FieldType::BCD:
        return ToCurrency(native);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return ToDateTime(native);
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::FixedChar:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return ToText(native);
    case FieldType::Blob:
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Graphic:
    case FieldType::TypedBinary:
        return ToBytes(native);
    default:
        return native;
    }
}

} // namespace

// DescribeColumns must run first: it fills m_columns and m_typeKnown, which ReadAheadForTypes
// reads and completes.
SqliteRows::SqliteRows(sqlite3* db, StatementPtr stmt, bool hasRow)
    : m_db(db), m_stmt(std::move(stmt)) {
    DescribeColumns();
    ReadAheadForTypes(hasRow);
}

// A declared type that ColumnFromDeclaredType maps makes the type known. Otherwise the column
// starts as String with m_typeKnown false, so the read-ahead can replace it. A null column name
// becomes an empty name.
void SqliteRows::DescribeColumns() {
    const int count = sqlite3_column_count(m_stmt.get());
    for (int i = 0; i < count; ++i) {
        const char* declared = sqlite3_column_decltype(m_stmt.get(), i);
        auto info = declared ? detail::ColumnFromDeclaredType(declared) : std::nullopt;
        m_typeKnown.push_back(info.has_value());
        ColumnInfo column = info.value_or(ColumnInfo{"", FieldType::String, 0});
        const char* name = sqlite3_column_name(m_stmt.get(), i);
        column.name = name ? name : "";
        m_columns.push_back(std::move(column));
    }
}

// With no first row the set ends at once and untyped columns stay String. Otherwise each row is
// read natively, every still-unknown column takes its type from a non-null cell, and the row is
// queued. Stepping continues only while some type is unknown. For example, an expression column
// null in rows one and two but integer in row three queues three rows. If the rows end first,
// m_done is set.
void SqliteRows::ReadAheadForTypes(bool hasRow) {
    if (!hasRow) {
        m_done = true;
        return;
    }
    auto unknownLeft = [this] {
        for (bool known : m_typeKnown) {
            if (!known)
                return true;
        }
        return false;
    };
    bool more = true;
    do {
        Row native = ReadNative();
        for (std::size_t i = 0; i < native.size(); ++i) {
            if (!m_typeKnown[i] && !native[i].IsNull()) {
                const ColumnInfo fromValue = ColumnFromValue(native[i]);
                m_columns[i].type = fromValue.type;
                m_columns[i].size = fromValue.size;
                m_typeKnown[i] = true;
            }
        }
        m_ahead.push_back(std::move(native));
        if (unknownLeft())
            more = Step();
    } while (more && unknownLeft());
    if (!more)
        m_done = true;
}

SqliteRows::Row SqliteRows::ReadNative() const {
    Row row(m_columns.size());
    ReadNativeInto(row);
    return row;
}

// The resize lets Next reuse one Row from row to row. Each cell follows SQLite's storage class in
// the current row, and NULL or any other class gives a null Variant.
void SqliteRows::ReadNativeInto(Row& row) const {
    sqlite3_stmt* s = m_stmt.get();
    row.resize(m_columns.size());
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
        switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER:
            row[i] = Variant(static_cast<std::int64_t>(sqlite3_column_int64(s, i)));
            break;
        case SQLITE_FLOAT:
            row[i] = Variant(sqlite3_column_double(s, i));
            break;
        case SQLITE_TEXT: {
            // The text pointer is fetched before its byte count, and the length comes from
            // sqlite3_column_bytes, so a text with embedded zero bytes keeps its full length.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            row[i] = Variant(std::string_view(text, sqlite3_column_bytes(s, i)));
            break;
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, i));
            row[i] = Variant(Bytes(data, data + sqlite3_column_bytes(s, i)));
            break;
        }
        default:
            row[i] = Variant();
            break;
        }
    }
}

// Any result other than a row or the end becomes an error built from the connection for the Step
// phase.
bool SqliteRows::Step() {
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw MakeError(m_db, rc, Phase::Step);
}

SqliteRows::Row SqliteRows::Converted(Row native) const {
    ConvertInPlace(native);
    return native;
}

void SqliteRows::ConvertInPlace(Row& row) const {
    for (std::size_t i = 0; i < row.size(); ++i) {
        Variant& cell = row[i];
        // Texts stored as texts need no copy.
        if (cell.IsNull() || (cell.IsText() && IsSizedText(m_columns[i].type)))
            continue;
        cell = Convert(cell, m_columns[i].type);
    }
}

// Queued rows go out first and are converted only now, since their column types were settled after
// they were read. After that, m_done stops further steps once the end is seen. Reaching the end
// clears the current row, so Value throws.
bool SqliteRows::Next() {
    if (!m_ahead.empty()) {
        m_current = Converted(std::move(m_ahead.front()));
        // The statement stands on the last row read ahead: the next call steps past it.
        m_ahead.pop_front();
        m_onRow = true;
        return true;
    }
    if (m_done || !Step()) {
        m_done = true;
        m_onRow = false;
        m_current.clear();
        return false;
    }
    // The current row's storage is reused from row to row.
    ReadNativeInto(m_current);
    ConvertInPlace(m_current);
    m_onRow = true;
    return true;
}

// Throws VxError before the first Next, after the end, or for an index outside the columns.
Variant SqliteRows::Value(int index) const {
    if (!m_onRow)
        throw VxError("数据集没有当前记录");
    if (index < 0 || index >= ColumnCount())
        throw VxError("字段序号超出范围：" + std::to_string(index));
    return m_current[index];
}

} // namespace vx::db::sqlite
