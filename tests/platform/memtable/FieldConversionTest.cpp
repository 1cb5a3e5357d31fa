// Setting fields from text and from other value kinds: what each field type keeps, and the
// errors for values that do not fit.
#include "MemTableFixtures.h"

#include "errors/VxError.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// A one-field table ("F") in insert state, ready for a value.
class OneField {
public:
    // Defines a single field named F of the given type and size (0 where the type takes no size),
    // opens the table and appends, so the field is in insert state; Append must come before any
    // SetValue, because values cannot be set while browsing.
    OneField(FieldType type, int size = 0) {
        m_table.AddField("F", type, size);
        m_table.Open();
        m_table.Append();
    }
    // Looks the field up by name on each call rather than caching it, so it reads whatever row the
    // table shows at that moment, including the posted row after Post.
    Field& F() { return m_table.FieldByName("F"); }
    MemTable& Table() { return m_table; }

private:
    MemTable m_table;
};

// One accepted input: the field type and size, the value passed to SetValue, the Variant kind the
// field must then hold, and its expected AsString text.
struct GoodCase {
    FieldType type;
    int size;
    Variant input;
    VariantType stored; ///< Null when the input clears the field
    // Expected AsString result; a field cleared to Null reads as the empty string.
    const char* asString;
};

class FieldAcceptsValue : public testing::TestWithParam<GoodCase> {};

// Checks the stored kind and text in the pending insert buffer and again after Post, so a
// conversion that only lived in the edit buffer would fail the second check.
TEST_P(FieldAcceptsValue, KeepsItInTheFieldsOwnForm) {
    const GoodCase& c = GetParam();
    OneField table(c.type, c.size);
    table.F().SetValue(c.input);
    EXPECT_EQ(table.F().Value().Type(), c.stored);
    EXPECT_EQ(table.F().AsString(), c.asString);
    // The stored form survives posting and reading back from the row.
    table.Table().Post();
    // After Post the cursor stays on the new row, so F() now reads the stored row rather than the
    // buffer.
    EXPECT_EQ(table.F().AsString(), c.asString);
}

// Numbers are trimmed of outer spaces, and blank or all-space text clears a numeric field to Null.
// Each integer type keeps its range edge. LargeInt keeps 9007199254740993, which a double cannot
// hold exactly. BCD is held as Currency, so "3.10" reads back as "3.1". Date and Time keep only
// their part of a timestamp, and DateTime text drops the trailing ":123". Booleans take words in
// any case, and -1 or 0. The last String and Memo cases show that size 0 means no limit and that
// Memo ignores its size.
INSTANTIATE_TEST_SUITE_P(
    Texts, FieldAcceptsValue,
    testing::Values(
        GoodCase{FieldType::Integer, 0, " 42 ", VariantType::Int, "42"},
        GoodCase{FieldType::Integer, 0, "+7", VariantType::Int, "7"},
        GoodCase{FieldType::Integer, 0, "-2147483648", VariantType::Int, "-2147483648"},
        GoodCase{FieldType::Integer, 0, "", VariantType::Null, ""},
        GoodCase{FieldType::Integer, 0, "   ", VariantType::Null, ""},
        GoodCase{FieldType::SmallInt, 0, "-32768", VariantType::Int, "-32768"},
        GoodCase{FieldType::Word, 0, "65535", VariantType::Int, "65535"},
        GoodCase{FieldType::LargeInt, 0, "9007199254740993", VariantType::Int64,
                 "9007199254740993"},
        GoodCase{FieldType::Float, 0, "12.5", VariantType::Double, "12.5"},
        GoodCase{FieldType::Float, 0, "-2.5e3", VariantType::Double, "-2500"},
        GoodCase{FieldType::Currency, 0, "12.3456", VariantType::Currency, "12.3456"},
        GoodCase{FieldType::Currency, 0, "-0.5", VariantType::Currency, "-0.5"},
        GoodCase{FieldType::BCD, 0, "3.10", VariantType::Currency, "3.1"},
        GoodCase{FieldType::Date, 0, "2024-02-29 13:45:00", VariantType::DateTime, "2024-02-29"},
        GoodCase{FieldType::DateTime, 0, "2024-03-01 08:09:10:123", VariantType::DateTime,
                 "2024-03-01 08:09:10"},
        GoodCase{FieldType::DateTime, 0, "2024-03-01", VariantType::DateTime, "2024-03-01"},
        GoodCase{FieldType::Time, 0, "2024-03-01 08:09:10", VariantType::DateTime, "08:09:10"},
        GoodCase{FieldType::Boolean, 0, "True", VariantType::Bool, "True"},
        GoodCase{FieldType::Boolean, 0, "fA", VariantType::Bool, "False"},
        GoodCase{FieldType::Boolean, 0, "-1", VariantType::Bool, "True"},
        GoodCase{FieldType::Boolean, 0, "0", VariantType::Bool, "False"},
        // Sized text is cut silently to its size in characters, not bytes.
        GoodCase{FieldType::String, 4, "abcdef", VariantType::Text, "abcd"},
        GoodCase{FieldType::WideString, 4, "医保结算单据", VariantType::Text, "医保结算"},
        GoodCase{FieldType::String, 4, "医保", VariantType::Text, "医保"},
        GoodCase{FieldType::String, 0, "no size, no limit", VariantType::Text, "no size, no limit"},
        GoodCase{FieldType::Memo, 2, "memo is never cut", VariantType::Text, "memo is never cut"},
        // An empty text is a value in a text field, not null.
        GoodCase{FieldType::String, 10, "", VariantType::Text, ""}));

// Currency scaled 25000 is 2.5 (12.5 is 125000, as the getter test shows), so it rounds to 2.
// Integer 5 becomes text "5". Currency 12.5 is formatted "12.5" and then cut to the String size of
// 3, giving "12.". A DateTime into Date keeps only the day, and an empty Variant clears an Integer
// field to Null.
INSTANTIATE_TEST_SUITE_P(
    OtherKinds, FieldAcceptsValue,
    testing::Values(
        // Floats go into integers rounding half to even, as the original did.
        GoodCase{FieldType::Integer, 0, 12.5, VariantType::Int, "12"},
        GoodCase{FieldType::Integer, 0, 13.5, VariantType::Int, "14"},
        GoodCase{FieldType::Integer, 0, Currency::FromScaled(25000), VariantType::Int, "2"},
        GoodCase{FieldType::Float, 0, 7, VariantType::Double, "7"},
        GoodCase{FieldType::Currency, 0, 0.1, VariantType::Currency, "0.1"},
        GoodCase{FieldType::String, 10, 5, VariantType::Text, "5"},
        GoodCase{FieldType::String, 3, Currency::FromScaled(125000), VariantType::Text, "12."},
        GoodCase{FieldType::Date, 0, DateTime::FromParts(2024, 5, 6, 7, 8, 9),
                 VariantType::DateTime, "2024-05-06"},
        GoodCase{FieldType::Boolean, 0, 1, VariantType::Bool, "True"},
        GoodCase{FieldType::Integer, 0, Variant(), VariantType::Null, ""}));

// One refused input: the field type, the value, and the text the error message must quote; for
// non-text inputs this is the value's formatted text, e.g. 1e20 as "1E20".
struct BadCase {
    FieldType type;
    Variant input;
    const char* valueInMessage;
};

class FieldRefusesValue : public testing::TestWithParam<BadCase> {};

// The error must name the field in curly quotes and quote the bad value, and the field must still
// be Null afterwards, so a refused SetValue leaves nothing behind.
TEST_P(FieldRefusesValue, NamesFieldAndValueAndKeepsTheOldValue) {
    const BadCase& c = GetParam();
    OneField table(c.type);
    try {
        table.F().SetValue(c.input);
        // Reached only if SetValue returns normally; a VxError skips straight to the catch.
        FAIL() << "accepted " << c.valueInMessage;
    } catch (const VxError& error) {
        const std::string message = error.what();
        // The curly quotation marks are part of the expected message text, so straight quotes
        // would not match.
        EXPECT_NE(message.find("“F”"), std::string::npos) << message;
        EXPECT_NE(message.find(c.valueInMessage), std::string::npos) << message;
    }
    // Runs on both paths; the appended row starts Null, so this shows the refused value was not
    // written.
    EXPECT_TRUE(table.F().IsNull());
}

// Integer refuses a decimal point, inner spaces and 2147483648, one past its maximum. SmallInt
// refuses 40000, Word refuses negatives and LargeInt refuses 20 digits. Float refuses a comma
// decimal, inf and nan. Boolean refuses "yes", "2" and "truth".
INSTANTIATE_TEST_SUITE_P(
    Texts, FieldRefusesValue,
    testing::Values(
        BadCase{FieldType::Integer, "12.0", "12.0"}, BadCase{FieldType::Integer, "abc", "abc"},
        BadCase{FieldType::Integer, "1 2", "1 2"},
        BadCase{FieldType::Integer, "2147483648", "2147483648"},
        BadCase{FieldType::SmallInt, "40000", "40000"}, BadCase{FieldType::Word, "-1", "-1"},
        BadCase{FieldType::LargeInt, "99999999999999999999", "99999999999999999999"},
        BadCase{FieldType::Float, "1,5", "1,5"}, BadCase{FieldType::Float, "inf", "inf"},
        BadCase{FieldType::Float, "nan", "nan"}, BadCase{FieldType::Currency, "1.2.3", "1.2.3"},
        BadCase{FieldType::Currency, "十元", "十元"},
        BadCase{FieldType::Date, "2024-13-01", "2024-13-01"},
        BadCase{FieldType::DateTime, "tomorrow", "tomorrow"},
        BadCase{FieldType::Boolean, "yes", "yes"}, BadCase{FieldType::Boolean, "2", "2"},
        BadCase{FieldType::Boolean, "truth", "truth"}));

// Out-of-range numbers are refused from non-text kinds too: 1e20 exceeds Integer and 70000 exceeds
// SmallInt.
INSTANTIATE_TEST_SUITE_P(OtherKinds, FieldRefusesValue,
                         testing::Values(BadCase{FieldType::Integer, 1e20, "1E20"},
                                         BadCase{FieldType::SmallInt, 70000, "70000"}));

// Currency 12.5 read through each getter gives scaled 125000, float 12.5, integer 12 and true.
// After Clear, the getters return "" and 0 rather than throwing.
TEST(FieldValue, GettersConvertFromTheStoredForm) {
    OneField table(FieldType::Currency);
    table.F().SetAsString("12.5");
    EXPECT_EQ(table.F().AsCurrency(), Currency::FromScaled(125000));
    EXPECT_DOUBLE_EQ(table.F().AsFloat(), 12.5);
    EXPECT_EQ(table.F().AsInteger(), 12);
    EXPECT_TRUE(table.F().AsBoolean());
    table.F().Clear();
    EXPECT_TRUE(table.F().IsNull());
    EXPECT_EQ(table.F().AsString(), "");
    EXPECT_EQ(table.F().AsInteger(), 0);
}

} // namespace
} // namespace vx
