// Every field type written into a document and read back: the attribute text it travels as,
// and the value it comes back with. A null field travels as no attribute and comes back null.
#include "XmlRecordFixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace vx::test {
namespace {

// B narrows each int to one byte so that cases can list bytes inline.
Bytes B(std::initializer_list<int> bytes) {
    Bytes out;
    for (int b : bytes)
        out.push_back(std::uint8_t(b));
    return out;
}

// A case holds a field type with its size, the value to store, and the exact attribute text
// expected in the document.
struct TypeCase {
    const char* label;
    FieldType type;
    int size;
    Variant value;
    std::string attribute; ///< the text in the document
};

// PrintTo lets gtest name a failing case by its label instead of dumping the whole case.
void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.label;
}

class FieldTypeRoundTrip : public testing::TestWithParam<TypeCase> {};

TEST_P(FieldTypeRoundTrip, TravelsAsItsTextAndComesBackEqual) {
    const TypeCase& c = GetParam();
    auto written = TVXSIDataSet::Create<OneFieldRecord>(c.type, c.size);
    // Row 0 holds the value; row 1 is appended and then cleared to test the null path.
    written->Append();
    written->SetFieldValue("F", c.value);
    written->Post();
    written->Append();
    written->Fields(0).Clear();
    written->Post();
    // The read-back value is compared with the value as the table stored it, not with c.value. For
    // example, the Date case keeps only the day of Moment, as its text 2026-01-02 00:00:00:000
    // shows.
    const Variant stored = written->Table().ValueAt(0, 0);

    auto document = core::CreateXmlDocument();
    written->WriteXML(*document, "");
    const pugi::xml_node rows = document->Native().child("Root").child("One");
    const pugi::xml_node first = rows.first_child();
    EXPECT_EQ(std::string(first.attribute("F").value()), c.attribute);
    // The sibling is the null row; a missing pugixml attribute converts to false.
    EXPECT_FALSE(first.next_sibling().attribute("F")) << "a null field is left out";

    // Through the text, as a driver's answer arrives.
    auto read = TVXSIDataSet::Create<OneFieldRecord>(c.type, c.size);
    // The document is turned into text and parsed again, so the read goes through the text parser
    // rather than reusing the DOM.
    read->ReadXMLText(XmlOf(*document), "");
    ASSERT_EQ(read->RecordCount(), 2);
    const Variant& back = read->Table().ValueAt(0, 0);
    // Both the type and the value must match. For example, the LargeInt 9007199254740993 is 2^53 +
    // 1, which a double cannot hold exactly.
    EXPECT_EQ(back.Type(), stored.Type());
    EXPECT_TRUE(back == stored) << "came back as " << back.AsText();
    EXPECT_TRUE(read->Table().ValueAt(1, 0).IsNull());
}

// Every part of Moment is nonzero, so the Date and Time cases show which parts each type drops.
const DateTime Moment = DateTime::FromParts(2026, 1, 2, 3, 4, 5, 6);

// Dates travel as year-month-day hours:minutes:seconds:milliseconds, and a Time carries the day
// 1899-12-30. Blob and Graphic travel as upper-case hex, two digits per byte, while VarBytes
// travels as its bytes as text. Currency drops trailing zeros, booleans are True or False, and a
// small float uses E notation.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, FieldTypeRoundTrip,
    testing::Values(
        TypeCase{"text", FieldType::String, 20, "张三 <&\"'>", "张三 <&\"'>"},
        TypeCase{"text with line breaks and tabs", FieldType::String, 20, "a\r\nb\tc", "a\r\nb\tc"},
        TypeCase{"fixed text", FieldType::FixedChar, 2, "AB", "AB"},
        TypeCase{"wide text", FieldType::WideString, 8, "宽字符", "宽字符"},
        TypeCase{"memo", FieldType::Memo, 0, std::string(3000, 'm'), std::string(3000, 'm')},
        TypeCase{"formatted memo", FieldType::FmtMemo, 0, "{\\rtf1}", "{\\rtf1}"},
        TypeCase{"16-bit integer", FieldType::SmallInt, 0, -32768, "-32768"},
        TypeCase{"32-bit integer", FieldType::Integer, 0, 2147483647, "2147483647"},
        TypeCase{"16-bit unsigned", FieldType::Word, 0, 65535, "65535"},
        TypeCase{"auto-increment", FieldType::AutoInc, 0, 7, "7"},
        TypeCase{"64-bit integer", FieldType::LargeInt, 0, std::int64_t(9007199254740993),
                 "9007199254740993"},
        TypeCase{"boolean true", FieldType::Boolean, 0, true, "True"},
        TypeCase{"boolean false", FieldType::Boolean, 0, false, "False"},
        TypeCase{"float", FieldType::Float, 0, 0.1, "0.1"},
        TypeCase{"small float", FieldType::Float, 0, -1.5e-7, "-1.5E-7"},
        TypeCase{"currency", FieldType::Currency, 0, Currency::FromScaled(123456), "12.3456"},
        TypeCase{"negative currency", FieldType::Currency, 0, Currency::FromScaled(-5000), "-0.5"},
        TypeCase{"whole currency", FieldType::Currency, 0, Currency::FromInt(100), "100"},
        TypeCase{"largest currency", FieldType::Currency, 0,
                 Currency::FromScaled(std::numeric_limits<std::int64_t>::max()),
                 "922337203685477.5807"},
        TypeCase{"smallest currency", FieldType::Currency, 0,
                 Currency::FromScaled(std::numeric_limits<std::int64_t>::min()),
                 "-922337203685477.5808"},
        TypeCase{"binary-coded decimal", FieldType::BCD, 0, Currency::FromScaled(12500), "1.25"},
        TypeCase{"date", FieldType::Date, 0, Moment, "2026-01-02 00:00:00:000"},
        TypeCase{"first date", FieldType::DateTime, 0, DateTime::FromParts(1, 1, 1),
                 "0001-01-01 00:00:00:000"},
        TypeCase{"last moment", FieldType::DateTime, 0,
                 DateTime::FromParts(9999, 12, 31, 23, 59, 59, 999), "9999-12-31 23:59:59:999"},
        TypeCase{"time", FieldType::Time, 0, Moment, "1899-12-30 03:04:05:006"},
        TypeCase{"date-time", FieldType::DateTime, 0, Moment, "2026-01-02 03:04:05:006"},
        TypeCase{"blob", FieldType::Blob, 0, B({0x0A, 0xFF, 0x00, 0x41}), "0AFF0041"},
        TypeCase{"graphic", FieldType::Graphic, 0, B({0x89, 'P', 'N', 'G'}), "89504E47"},
        TypeCase{"variable bytes", FieldType::VarBytes, 0, B({'a', 'b', 'c'}), "abc"}));

TEST(FieldTypeRoundTrip, EmptyBlobTravelsAsEmptyTextAndComesBackNull) {
    // An empty attribute means "no value" for every field that is not text.
    auto record = TVXSIDataSet::Create<OneFieldRecord>(FieldType::Blob, 0);
    // Both the empty and the all-blank blob attribute give null, and each still makes a row.
    record->ReadXMLText("<Root><One><Ie F=\"\"/><Ie F=\"  \"/></One></Root>", "");
    ASSERT_EQ(record->RecordCount(), 2);
    EXPECT_TRUE(record->Table().ValueAt(0, 0).IsNull());
    EXPECT_TRUE(record->Table().ValueAt(1, 0).IsNull());
}

TEST(FieldTypeRoundTrip, BlobAcceptsLowerCaseHex) {
    auto record = TVXSIDataSet::Create<OneFieldRecord>(FieldType::Blob, 0);
    record->ReadXMLText("<Root><One><Ie F=\"0aff\"/></One></Root>", "");
    // The lower-case "0aff" gives the same two bytes as "0AFF".
    EXPECT_TRUE(record->Table().ValueAt(0, 0) == Variant(B({0x0A, 0xFF})));
}

} // namespace
} // namespace vx::test
