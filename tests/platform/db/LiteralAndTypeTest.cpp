/*
 * Checks the database layer's text helpers without opening a connection. It covers building SQL
 * literals and mapping declared column type names and PostgreSQL type OIDs (with their modifiers)
 * to field types and sizes. It also covers decoding PostgreSQL result text, encoding parameters,
 * turning SQLSTATE codes and SQLite result codes into error categories, and reading and writing
 * date-time text. Each case compares a fixed input with an exact expected string or value, so any
 * change to a quoting, rounding or mapping rule fails on its own line.
 */
#include "db/DbError.h"
#include "db/SqlLiteral.h"
#include "db/detail/TypeNames.h"
#include "db/detail/ValueText.h"
#include "db/postgres/PgError.h"
#include "db/postgres/PgTypes.h"
#include "db/sqlite/SqliteError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

namespace vx::db {
namespace {

// Text literals double any embedded single quote and keep backslashes as they are. LIKE literals
// also escape the wildcard and escape characters and always end with ESCAPE '!'.
TEST(SqlLiteral, QuotesAndEscapes) {
    EXPECT_EQ(QuoteText("it's"), "'it''s'");
    EXPECT_EQ(QuoteText(""), "''");
    EXPECT_EQ(QuoteText("a\\b"), "'a\\b'");
    // Tracing 5%_[!' gives: 5 stays, % becomes !%, _ becomes !_, [ becomes ![, ! becomes !!, and
    // the quote is doubled. The default match then wraps the result in % on both sides.
    EXPECT_EQ(LikeLiteral("5%_[!'"), "'%5!%!_![!!''%' ESCAPE '!'");
    EXPECT_EQ(LikeLiteral("ab", LikeMatch::Exact), "'ab' ESCAPE '!'");
    EXPECT_EQ(LikeLiteral("ab", LikeMatch::StartsWith), "'ab%' ESCAPE '!'");
    EXPECT_EQ(LikeLiteral("ab", LikeMatch::EndsWith), "'%ab' ESCAPE '!'");
    EXPECT_EQ(NumberLiteral(-42), "-42");
    EXPECT_EQ(NumberLiteral(0.1), "0.1");
    // Currency literals drop trailing zeros of the fraction, so -12.50 is written as -12.5.
    EXPECT_EQ(NumberLiteral(*Currency::Parse("-12.50")), "-12.5");
    // NaN has no numeric literal form, so NumberLiteral throws rather than emit text.
    EXPECT_THROW(NumberLiteral(std::nan("")), VxError);
    // Dates are quoted in year-month-day hour:minute:second form, and whole seconds get no
    // fraction.
    EXPECT_EQ(DateLiteral(DateTime::FromParts(2024, 1, 2, 3, 4, 5)), "'2024-01-02 03:04:05'");
    EXPECT_EQ(ValueLiteral(Variant()), "NULL");
    // A boolean becomes the quoted text '1'. A Bytes value has no literal form here, so it throws.
    EXPECT_EQ(ValueLiteral(Variant(true)), "'1'");
    EXPECT_EQ(ValueLiteral(Variant("o'k")), "'o''k'");
    EXPECT_THROW(ValueLiteral(Variant(Bytes{1})), VxError);
}

// One row of the table below: the declared type text, the field type it must map to, and the
// expected size. Only the length-bearing string types carry a size; every other case expects 0.
struct DeclaredCase {
    const char* declared;
    FieldType type;
    int size;
};

// Matching ignores case and allows a space before the parenthesis. For decimal and numeric, the
// scale decides the type: scale 4 gives Currency and scale 6 gives Float. tinyint widens to
// SmallInt, and varchar(max) becomes Memo with size 0. "varying character(5)" is not read as a
// varchar spelling and falls to Memo.
TEST(DeclaredTypes, MapToFieldTypesAndSizes) {
    const std::vector<DeclaredCase> cases = {
        {"varchar(20)", FieldType::String, 20},
        {"NVARCHAR (64)", FieldType::String, 64},
        {"character varying(8)", FieldType::String, 8},
        {"varchar(max)", FieldType::Memo, 0},
        {"char(3)", FieldType::FixedChar, 3},
        {"text", FieldType::Memo, 0},
        {"int", FieldType::Integer, 0},
        {"INTEGER", FieldType::Integer, 0},
        {"smallint", FieldType::SmallInt, 0},
        {"tinyint", FieldType::SmallInt, 0},
        {"bigint", FieldType::LargeInt, 0},
        {"money", FieldType::Currency, 0},
        {"decimal(18,4)", FieldType::Currency, 0},
        {"numeric(10, 2)", FieldType::Currency, 0},
        {"decimal(18,6)", FieldType::Float, 0},
        {"float", FieldType::Float, 0},
        {"double precision", FieldType::Float, 0},
        {"bit", FieldType::Boolean, 0},
        {"boolean", FieldType::Boolean, 0},
        {"date", FieldType::Date, 0},
        {"datetime", FieldType::DateTime, 0},
        {"timestamp without time zone", FieldType::DateTime, 0},
        {"time", FieldType::Time, 0},
        {"blob", FieldType::Blob, 0},
        {"image", FieldType::Blob, 0},
        {"unsigned big int", FieldType::LargeInt, 0},
        {"varying character(5)", FieldType::Memo, 0},
    };
    for (const auto& c : cases) {
        // The trace prints the declared text with any failure, since every case otherwise fails on
        // the same line.
        SCOPED_TRACE(c.declared);
        const auto column = detail::ColumnFromDeclaredType(c.declared);
        // An ASSERT ends the whole test when a mapping is missing, so the lines below never
        // dereference an empty optional.
        ASSERT_TRUE(column.has_value());
        EXPECT_EQ(column->type, c.type);
        EXPECT_EQ(column->size, c.size);
    }
    // Empty or unknown type text yields no column at all rather than a column of some fallback
    // type.
    EXPECT_FALSE(detail::ColumnFromDeclaredType("").has_value());
    EXPECT_FALSE(detail::ColumnFromDeclaredType("whatever").has_value());
}

TEST(PostgresTypes, MapOidsWithTheirModifiers) {
    using namespace postgres;
    // PostgreSQL's varchar modifier includes a 4-byte header, so 24 means 20 characters. A
    // modifier of -1 means no length was given, and the column becomes Memo.
    EXPECT_EQ(ColumnFromType(oid::VarChar, 24).size, 20);
    EXPECT_EQ(ColumnFromType(oid::VarChar, -1).type, FieldType::Memo);
    // A numeric modifier packs precision into the high 16 bits and scale into the low ones, plus
    // the same 4. So (18<<16|4)+4 is numeric(18,4), which maps to Currency, while scale 6 maps to
    // Float. An unconstrained numeric (-1) is taken as Currency.
    EXPECT_EQ(ColumnFromType(oid::Numeric, (18 << 16 | 4) + 4).type, FieldType::Currency);
    EXPECT_EQ(ColumnFromType(oid::Numeric, (18 << 16 | 6) + 4).type, FieldType::Float);
    EXPECT_EQ(ColumnFromType(oid::Numeric, -1).type, FieldType::Currency);
    EXPECT_EQ(ColumnFromType(oid::Int8, -1).type, FieldType::LargeInt);
    EXPECT_EQ(ColumnFromType(oid::TimestampTz, -1).type, FieldType::DateTime);

    // Money text comes with a currency sign and thousands separators; both are stripped, so
    // $-1,234.50 reads as -1234.5.
    EXPECT_EQ(ValueFromText("$-1,234.50", FieldType::Currency, oid::Money).AsCurrency(),
              *Currency::Parse("-1234.5"));
    EXPECT_EQ(ValueFromText("0.30000", FieldType::Currency, oid::Numeric).AsCurrency(),
              *Currency::Parse("0.3"));
    // A numeric NaN cannot be held as Currency, so it comes back as a Double even though the field
    // type is Currency.
    EXPECT_EQ(ValueFromText("NaN", FieldType::Currency, oid::Numeric).Type(), VariantType::Double);
    // Bytea text in hex form has a \x prefix followed by two hex digits per byte, so 00ff becomes
    // the bytes 0 and 255.
    EXPECT_EQ(ValueFromText("\\x00ff", FieldType::Blob, oid::Bytea).AsBytes(), (Bytes{0, 255}));
    // No DateTime can hold an infinite timestamp, so the value stays as its text.
    EXPECT_EQ(ValueFromText("infinity", FieldType::DateTime, oid::Timestamp).AsText(), "infinity");
    // Microseconds are reduced to milliseconds (.123456 becomes 123). The +08 offset is dropped
    // and the clock time is kept as written, not shifted.
    EXPECT_EQ(ValueFromText("2024-05-06 07:08:09.123456+08", FieldType::DateTime, oid::TimestampTz)
                  .AsDateTime(),
              DateTime::FromParts(2024, 5, 6, 7, 8, 9, 123));
}

// Without a declared field type, a value is sent as text with the Unknown OID, leaving the type to
// the server. A declared type selects its own OID. Bytes always go as binary bytea, and a null
// Variant is flagged null whatever type is declared.
TEST(PostgresTypes, ParametersGoAsTextOfUnknownTypeUnlessDeclared) {
    using namespace postgres;
    auto p = EncodeParameter({Variant(true), FieldType::Unknown});
    EXPECT_EQ(p.type, oid::Unknown);
    // true is sent as the text 1.
    EXPECT_EQ(p.data, "1");
    p = EncodeParameter({Variant(DateTime::FromParts(2024, 1, 2)), FieldType::Date});
    EXPECT_EQ(p.type, oid::Date);
    EXPECT_EQ(p.data, "2024-01-02");
    p = EncodeParameter({Variant(Bytes{0, 1}), FieldType::Unknown});
    EXPECT_EQ(p.type, oid::Bytea);
    EXPECT_TRUE(p.binary);
    // The zero byte is part of the data, so the expected string is built with an explicit length.
    EXPECT_EQ(p.data, std::string("\0\1", 2));
    EXPECT_TRUE(EncodeParameter({Variant(), FieldType::Integer}).isNull);
}

// SQLSTATE class 42 maps to Syntax and class 23 to Constraint. 57014 and 55P03 map to Timeout,
// 08006 and 57P01 to ConnectionLost, and 28P01 to Connection. Anything else, empty text included,
// is Other.
TEST(ErrorCategories, FollowTheBackendCodes) {
    const std::vector<std::pair<const char*, ErrorCategory>> states = {
        {"42601", ErrorCategory::Syntax},
        {"42P01", ErrorCategory::Syntax},
        {"23505", ErrorCategory::Constraint},
        {"23502", ErrorCategory::Constraint},
        {"57014", ErrorCategory::Timeout},
        {"55P03", ErrorCategory::Timeout},
        {"08006", ErrorCategory::ConnectionLost},
        {"57P01", ErrorCategory::ConnectionLost},
        {"28P01", ErrorCategory::Connection},
        {"25006", ErrorCategory::Other},
        {"", ErrorCategory::Other},
    };
    for (const auto& [state, category] : states)
        EXPECT_EQ(postgres::CategoryOfSqlState(state), category) << state;

    using sqlite::Phase;
    // For SQLite the phase matters: SQLITE_ERROR is Syntax only while preparing. The extended
    // constraint code still maps through its constraint family, BUSY counts as a time-out, and
    // NOTADB on open is a connection error.
    EXPECT_EQ(sqlite::CategoryOf(SQLITE_ERROR, Phase::Prepare, false), ErrorCategory::Syntax);
    EXPECT_EQ(sqlite::CategoryOf(SQLITE_ERROR, Phase::Step, false), ErrorCategory::Other);
    EXPECT_EQ(sqlite::CategoryOf(SQLITE_CONSTRAINT_PRIMARYKEY, Phase::Step, false),
              ErrorCategory::Constraint);
    // The third argument decides whether an interrupt counts as a time-out or as Other.
    EXPECT_EQ(sqlite::CategoryOf(SQLITE_INTERRUPT, Phase::Step, true), ErrorCategory::Timeout);
    EXPECT_EQ(sqlite::CategoryOf(SQLITE_INTERRUPT, Phase::Step, false), ErrorCategory::Other);
    EXPECT_EQ(sqlite::CategoryOf(SQLITE_BUSY, Phase::Step, false), ErrorCategory::Timeout);
    EXPECT_EQ(sqlite::CategoryOf(SQLITE_READONLY, Phase::Step, false), ErrorCategory::Other);
    EXPECT_EQ(sqlite::CategoryOf(SQLITE_NOTADB, Phase::Open, false), ErrorCategory::Connection);
}

TEST(ValueText, ReadsTheBackendsDateForms) {
    // Dates may use T or a space, slashes with unpadded numbers, or a colon before the
    // milliseconds; :067 is read as 67 ms, not 670. A trailing Z is ignored. A time on its own
    // gets the day 1899-12-30. Impossible dates and trailing text give no value.
    const std::vector<std::pair<const char*, std::optional<DateTime>>> cases = {
        {"2024-01-02", DateTime::FromParts(2024, 1, 2)},
        {"2024-01-02 03:04:05", DateTime::FromParts(2024, 1, 2, 3, 4, 5)},
        {"2024-01-02T03:04:05.5", DateTime::FromParts(2024, 1, 2, 3, 4, 5, 500)},
        {"2024/1/2 3:04", DateTime::FromParts(2024, 1, 2, 3, 4)},
        {"2024-01-02 03:04:05:067", DateTime::FromParts(2024, 1, 2, 3, 4, 5, 67)},
        {"2024-01-02 03:04:05Z", DateTime::FromParts(2024, 1, 2, 3, 4, 5)},
        {"13:45:00", DateTime::FromParts(1899, 12, 30, 13, 45)},
        {"2024-02-30", std::nullopt},
        {"2024-01-02 x", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(detail::ParseDateTimeText(text), expected) << text;
    // A time with no date is not taken as a date-time.
    EXPECT_TRUE(detail::LooksLikeDateTime("2024-01-02 03:04:05.123"));
    EXPECT_FALSE(detail::LooksLikeDateTime("13:45"));
    // Milliseconds are written as three digits only when nonzero, so 60 ms becomes .060.
    EXPECT_EQ(detail::DateTimeText(DateTime::FromParts(2024, 1, 2, 3, 4, 5, 60)),
              "2024-01-02 03:04:05.060");
    EXPECT_EQ(detail::DateTimeText(DateTime::FromParts(2024, 1, 2, 3, 4, 5)),
              "2024-01-02 03:04:05");
}

} // namespace
} // namespace vx::db
