// Reading rows back: what is taken from a row element, what is ignored, and what happens with
// documents that are broken, hostile or carry values that do not fit.
#include "XmlRecordFixtures.h"

#include "errors/VxError.h"
#include "memtable/MemTableObserver.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

class ReaderTest : public testing::Test {
protected:
    void SetUp() override { m_record = TVXSIDataSet::Create<PeopleRecord>(); }
    /// Reads `rows` (the inside of /Root/People) and returns the error text, "" for none.
    std::string Read(const std::string& rows) {
        // Read wraps the given rows in /Root/People, which is where PeopleRecord reads when "" is
        // passed as the path. It turns a VxError into its message so that a test compares a single
        // string; any other exception still escapes and fails the test.
        try {
            m_record->ReadXMLText("<Root><People>" + rows + "</People></Root>", "");
            return "";
        } catch (const VxError& e) {
            return e.what();
        }
    }
    // Column gives every row's value of the named field as text, with "<null>" for a null value,
    // as the expectations below show.
    std::vector<std::string> Ids() { return Column(*m_record, "ID"); }
    std::vector<std::string> Names() { return Column(*m_record, "NAME"); }

    std::unique_ptr<PeopleRecord> m_record;
};

TEST_F(ReaderTest, TakesFieldsByAttributeAndIgnoresRecordIdAndUnknownOnes) {
    // RecordID is the row number the writer puts out, so the reader must skip it rather than take
    // it as data. OTHER matches no field and is dropped without error. The second row names NAME
    // before ID, so the order of attributes inside an element does not matter.
    EXPECT_EQ(Read("<Ie RecordID=\"9\" ID=\"1\" NAME=\"甲\" OTHER=\"x\" AMOUNT=\"1.5\"/>"
                   "<Ie NAME=\"乙\" ID=\"2\"/>"),
              "");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"甲", "乙"}));
    // The second row carries no AMOUNT attribute, so its value stays null rather than becoming
    // zero.
    EXPECT_EQ(Column(*m_record, "AMOUNT"), (std::vector<std::string>{"1.5", "<null>"}));
}

TEST_F(ReaderTest, AttributeNamesMatchExactlyAsXmlNamesDo) {
    // The lower-case id and mixed-case Name match nothing, even though FieldByName and
    // SetFieldValue are case-blind, so NAME stays null and only the exact ID is taken.
    EXPECT_EQ(Read("<Ie id=\"5\" Name=\"x\" ID=\"1\"/>"), "");
    EXPECT_EQ(Ids(), std::vector<std::string>{"1"});
    EXPECT_EQ(Names(), std::vector<std::string>{"<null>"});
}

TEST_F(ReaderTest, ReplacesEarlierRowsAndEndsOnTheFirstRow) {
    // The two rows added here must be gone after the read: the count ends at 3, not 5.
    m_record->AddRow(100, "old");
    m_record->AddRow(101, "old");
    EXPECT_EQ(Read("<Ie ID=\"1\"/><Ie ID=\"2\"/><Ie ID=\"3\"/>"), "");
    // After the read the cursor is on record 1, which holds ID 1, not on the last row taken.
    EXPECT_EQ(m_record->RecNo(), 1);
    EXPECT_EQ(m_record->FieldByName("ID").AsInteger(), 1);
    EXPECT_EQ(m_record->RecordCount(), 3);
}

TEST_F(ReaderTest, EveryChildElementIsARowWhateverItsNameOtherNodesAreNot) {
    // Comments, text and processing instructions between the rows are skipped. The element named
    // Row counts just as Ie does, and the Inner child of the third row does not become a row of
    // its own.
    EXPECT_EQ(
        Read("<Ie ID=\"1\"/><!-- note --><Row ID=\"2\"/>text<?pi x?><Ie ID=\"3\"><Inner/></Ie>"),
        "");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(ReaderTest, RepeatedAttributeTakesTheFirst) {
    // The parser keeps both; a document built through the DOM can carry them too.
    auto document = core::CreateXmlDocument();
    // The row is built through pugixml directly via Native(), without passing through the text
    // parser.
    pugi::xml_node row =
        document->Native().append_child("Root").append_child("People").append_child("Ie");
    row.append_attribute("ID") = "1";
    row.append_attribute("ID") = "2";
    // Only the first of the two ID attributes is taken; the second does not overwrite it.
    m_record->ReadXML(*document, "");
    EXPECT_EQ(Ids(), std::vector<std::string>{"1"});
}

TEST_F(ReaderTest, DatesAlsoComeWithoutMillisecondsOrTime) {
    // The three rows use the full form with milliseconds after a colon, the form without
    // milliseconds, and a bare date.
    auto record = TVXSIDataSet::Create<OneFieldRecord>(FieldType::DateTime, 0);
    record->ReadXMLText(
        "<Root><One><Ie F=\"2026-03-04 05:06:07:089\"/><Ie F=\"2026-03-04 05:06:07\"/>"
        "<Ie F=\"2026-03-04\"/></One></Root>",
        "");
    // Column's text drops the milliseconds, and drops the time when it is midnight, so the
    // millisecond check below reads the stored value instead.
    EXPECT_EQ(
        Column(*record, "F"),
        (std::vector<std::string>{"2026-03-04 05:06:07", "2026-03-04 05:06:07", "2026-03-04"}));
    // The stored value of row 0 keeps 089 as 89 milliseconds, which the text column cannot show.
    EXPECT_EQ(record->Table().ValueAt(0, 0).AsDateTime().Millisecond(), 89);
}

TEST_F(ReaderTest, TextConversionsOfTheTableApply) {
    // Blanks and "+" are the table's business: the same result as setting the field from text.
    auto record = TVXSIDataSet::Create<OneFieldRecord>(FieldType::Integer, 0);
    // " 42 " is trimmed, "+7" is taken as 7, and the empty attribute gives null rather than an
    // error or zero.
    record->ReadXMLText("<Root><One><Ie F=\" 42 \"/><Ie F=\"+7\"/><Ie F=\"\"/></One></Root>", "");
    EXPECT_EQ(Column(*record, "F"), (std::vector<std::string>{"42", "7", "<null>"}));
}

// --- documents without the path ---

TEST_F(ReaderTest, DocumentWithoutThePathLeavesTheTableEmpty) {
    // Each text lacks /Root/People: one has no People at all, one has People's rows under another
    // element, and one has the right steps under a wrong root.
    const char* documents[] = {
        "<Root/>", "<Root><Other><Ie ID=\"1\"/></Other></Root>",
        "<Wrong><People><Ie ID=\"1\"/></People></Wrong>", // wrong root
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        // A row is added before each read, so the emptiness check proves that the read cleared the
        // table even when it found no rows node.
        m_record->AddRow(1, "old");
        EXPECT_NO_THROW(m_record->ReadXMLText(text, ""));
        EXPECT_TRUE(m_record->IsEmpty());
    }
}

TEST_F(ReaderTest, RecordWithoutFieldsReadsNothingFromADocumentWithoutItsPath) {
    // A record created without a subclass has no fields and keeps its default path; reading a
    // document that lacks that path must not throw.
    auto base = TVXSIDataSet::Create();
    auto document = DocumentWith("<Root><X/></Root>");
    EXPECT_NO_THROW(base->ReadXML(*document, ""));
    EXPECT_EQ(base->XmlPath(), "/Root/Data");
}

TEST_F(ReaderTest, PathThatIsNoPathFindsNothing) {
    // The first two are unparsable XPath expressions and the third selects an attribute rather
    // than an element; each must give an empty table and no exception.
    for (const char* path : {"/Root/[", "//*[", "/Root/People/@ID"}) {
        SCOPED_TRACE(path);
        auto document = DocumentWith("<Root><People><Ie ID=\"1\"/></People></Root>");
        EXPECT_NO_THROW(m_record->ReadXML(*document, path));
        EXPECT_TRUE(m_record->IsEmpty());
    }
}

// --- failures ---

struct MalformedCase {
    const char* label;
    const char* text;
};

class ReaderMalformed : public testing::TestWithParam<MalformedCase> {};

// Each malformed text must raise with the parser-error prefix and leave both existing rows. This
// shows that the table is cleared only after the text has parsed.
TEST_P(ReaderMalformed, RaisesAndChangesNoRow) {
    auto record = TVXSIDataSet::Create<PeopleRecord>();
    record->AddRow(1, "kept");
    record->AddRow(2, "kept");
    // First puts the cursor on a known row before the failing read.
    record->First();
    try {
        record->ReadXMLText(GetParam().text, "");
        FAIL() << "no error";
    } catch (const VxError& e) {
        // rfind(prefix, 0) == 0 holds only when the message starts with the prefix.
        EXPECT_EQ(std::string(e.what()).rfind("XML文本格式错误", 0), 0u) << e.what();
    }
    EXPECT_EQ(Column(*record, "NAME"), (std::vector<std::string>{"kept", "kept"}));
}

// The cases cover text cut inside an attribute value, a missing end tag for the root, crossed end
// tags, empty text, text that is not XML, and an unquoted attribute value.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReaderMalformed,
    testing::Values(MalformedCase{"truncated", "<Root><People><Ie ID=\"1\" NAME=\"a"},
                    MalformedCase{"unclosed", "<Root><People><Ie ID=\"1\"/></People>"},
                    MalformedCase{"crossed", "<Root><People></Root></People>"},
                    MalformedCase{"empty", ""}, MalformedCase{"not xml", "ID=1;NAME=a"},
                    MalformedCase{"bad attribute", "<Root><People><Ie ID=1/></People></Root>"}),
    [](const testing::TestParamInfo<MalformedCase>& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so spaces become
        // underscores; for example, "bad attribute" becomes bad_attribute.
        std::string name = info.param.label;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

/// Counts the resets a bound view receives.
class ResetCounter final : public IMemTableObserver {
public:
    int resets = 0;
    // Each Reset notification from the table adds one; the bad-value test expects at least one
    // after a failed read.
    void Reset() override { ++resets; }
};

// One bad row is placed between two good ones, and mentions is a fragment the error message must
// contain.
struct BadValueCase {
    const char* label;
    const char* middleRow;
    const char* mentions; ///< a piece of the message
};

class ReaderBadValue : public testing::TestWithParam<BadValueCase> {};

TEST_P(ReaderBadValue, RaisesNamingTheRowAndLeavesNoPartialRows) {
    // Two records are made, one SmallInt and one Blob; the case's label decides which one receives
    // the read.
    auto record = TVXSIDataSet::Create<OneFieldRecord>(FieldType::SmallInt, 0);
    auto blob = TVXSIDataSet::Create<OneFieldRecord>(FieldType::Blob, 0);
    // The choice rests on the label containing "hex", so only "odd hex" and "not hex" go to the
    // blob.
    const bool isBlob = std::string(GetParam().label).find("hex") != std::string::npos;
    TVXSIDataSet& target = isBlob ? *blob : *record;
    ResetCounter views;
    target.Table().AddObserver(&views);
    // The good rows are valid for the chosen type: "00" is one byte in hex, and "1" fits a
    // SmallInt.
    const std::string good = isBlob ? "<Ie F=\"00\"/>" : "<Ie F=\"1\"/>";
    try {
        // The bad row comes second, so the message must name row 2, which shows the reader counts
        // rows from 1.
        target.ReadXMLText("<Root><One>" + good + GetParam().middleRow + good + "</One></Root>",
                           "");
        FAIL() << "no error";
    } catch (const VxError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("第2行"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().mentions), std::string::npos) << message;
    }
    // The first good row was already read before the failure, yet the table ends empty; no partial
    // result is left behind.
    EXPECT_TRUE(target.IsEmpty());
    // The table's controls must be enabled again after the failure, so bound views are not left
    // detached.
    EXPECT_FALSE(target.Table().ControlsDisabled());
    // At least one Reset reaches the observer, so bound views learn that the table changed even
    // though the read failed.
    EXPECT_GE(views.resets, 1);
    // The observer is a local object, so it is removed before it goes out of scope.
    target.Table().RemoveObserver(&views);
}

// 40000 exceeds the SmallInt range, whose top is 32767, and "1.5" is a fraction the integer field
// refuses. "ABC" has an odd number of hex digits and "GG" is not hex; both hex cases expect the
// message to mention hex.
INSTANTIATE_TEST_SUITE_P(Values, ReaderBadValue,
                         testing::Values(BadValueCase{"not a number", "<Ie F=\"abc\"/>", "abc"},
                                         BadValueCase{"out of range", "<Ie F=\"40000\"/>", "40000"},
                                         BadValueCase{"a fraction", "<Ie F=\"1.5\"/>", "1.5"},
                                         BadValueCase{"odd hex", "<Ie F=\"ABC\"/>", "十六进制"},
                                         BadValueCase{"not hex", "<Ie F=\"GG\"/>", "十六进制"}),
                         [](const testing::TestParamInfo<BadValueCase>& info) {
                             // This is the same label-to-name mapping as for the malformed cases.
                             std::string name = info.param.label;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

TEST_F(ReaderTest, BadDateAndCurrencyAndBooleanAreRefused) {
    struct Case {
        FieldType type;
        const char* text;
    };
    // February 30 does not exist and "yesterday" is no date. "1,5" uses a comma as the decimal
    // separator, and "maybe" is no boolean. NAN is refused for a Float, and exponent notation is
    // refused for a 64-bit integer.
    const Case cases[] = {{FieldType::DateTime, "2026-02-30"}, {FieldType::DateTime, "yesterday"},
                          {FieldType::Currency, "1,5"},        {FieldType::Boolean, "maybe"},
                          {FieldType::Float, "NAN"},           {FieldType::LargeInt, "1e3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto record = TVXSIDataSet::Create<OneFieldRecord>(c.type, 0);
        EXPECT_THROW(record->ReadXMLText(
                         std::string("<Root><One><Ie F=\"") + c.text + "\"/></One></Root>", ""),
                     VxError);
        // The only row was refused, so the record stays empty.
        EXPECT_TRUE(record->IsEmpty());
    }
}

// --- hostile input ---

TEST_F(ReaderTest, HugeAttributeValues) {
    // This is 8 MiB of the digit '7', which is valid text for a string and far too large for any
    // integer field.
    const std::string huge(8 * 1024 * 1024, '7');
    // A sized text field takes its size, as on assignment.
    EXPECT_EQ(Read("<Ie ID=\"1\" NAME=\"" + huge + "\"/>"), "");
    // The stored name is cut to ten characters, the field's size, rather than the read raising.
    EXPECT_EQ(Names(), std::vector<std::string>{"7777777777"});

    // A memo keeps all of it.
    auto memo = TVXSIDataSet::Create<OneFieldRecord>(FieldType::Memo, 0);
    memo->ReadXMLText("<Root><One><Ie F=\"" + huge + "\"/></One></Root>", "");
    // A Memo has no size limit, so all 8388608 characters survive.
    EXPECT_EQ(memo->FieldByName("F").AsString().size(), huge.size());

    // A number that is no number: refused with a message of readable length.
    const std::string message = Read("<Ie ID=\"" + huge + "\"/>");
    // The message names row 1 but must stay under 2048 bytes, so the offending value cannot appear
    // in it whole.
    EXPECT_NE(message.find("第1行"), std::string::npos);
    EXPECT_LT(message.size(), 2048u);
    // The failed read also removed the row the earlier successful read had left.
    EXPECT_TRUE(m_record->IsEmpty());
}

TEST_F(ReaderTest, NamesThatAreNotXmlNamesAreIgnored) {
    // The parser refuses such names in text; the DOM does not, so a document built in memory
    // can carry them.
    auto document = core::CreateXmlDocument();
    // pugixml's DOM accepts any name, so the row element and the attributes below carry names the
    // text parser would refuse.
    pugi::xml_node rows = document->Native().append_child("Root").append_child("People");
    // A row element whose name is not a valid XML name still counts as a row.
    pugi::xml_node row = rows.append_child("1 bad row");
    // "ID " and "xml:ID" differ from ID only by a trailing space or a prefix, so a lookup that
    // trimmed names or stripped prefixes would wrongly fill ID with 9.
    for (const char* name : {"", "1ID", "I D", "ID ", "<ID>", "NAME\"", "xml:ID"})
        row.append_attribute(name) = "9";
    row.append_attribute("ID") = "3";
    m_record->ReadXML(*document, "");
    // Only the real ID attribute, appended last, is taken.
    EXPECT_EQ(Ids(), std::vector<std::string>{"3"});
    EXPECT_EQ(Names(), std::vector<std::string>{"<null>"});
}

TEST_F(ReaderTest, ManyUnknownAttributesAndDeepContentDoNotMatter) {
    // The 5000 unknown attributes come before ID, so the lookup must still find ID at the very
    // end.
    std::string row = "<Ie";
    for (int i = 0; i < 5000; ++i)
        row += " A" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    row += " ID=\"4\">";
    std::string deep;
    // There are 2000 nested d elements inside the row; they must neither make the read fail nor
    // add rows.
    for (int i = 0; i < 2000; ++i)
        deep += "<d>";
    for (int i = 0; i < 2000; ++i)
        deep += "</d>";
    EXPECT_EQ(Read(row + deep + "</Ie>"), "");
    EXPECT_EQ(Ids(), std::vector<std::string>{"4"});
}

} // namespace
} // namespace vx::test
