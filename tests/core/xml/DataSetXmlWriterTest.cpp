// The row writer: document form, the table's position afterwards, the writer's messages, and
// the options the module's dataset-to-XML service passes.
#include "XmlRecordFixtures.h"

#include "errors/VxError.h"
#include "xml/DataSetXmlWriter.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

using core::DataSetXmlOptions;
using core::WriteDataSetXML;

// The fixture gives each test a fresh open PeopleRecord and an empty document; Xml returns the
// document's text for exact comparison.
class WriterTest : public testing::Test {
protected:
    void SetUp() override {
        m_record = TVXSIDataSet::Create<PeopleRecord>();
        m_document = core::CreateXmlDocument();
    }
    // The rows get IDs 1 to count and names P1 to Pcount; for example, AddPeople(2) adds (1, "P1")
    // and (2, "P2").
    void AddPeople(int count) {
        for (int i = 1; i <= count; ++i)
            m_record->AddRow(i, "P" + std::to_string(i));
    }
    MemTable& Table() { return m_record->Table(); }
    std::string Xml() { return XmlOf(*m_document); }

    std::unique_ptr<PeopleRecord> m_record;
    ComPtr<hostapi::TVXXMLDocument> m_document;
};

TEST_F(WriterTest, WritesRecordIdThenNonNullFieldsInFieldOrder) {
    // Currency::FromScaled(15000) is 1.5, with four implied decimals, and it is written as "1.5"
    // without trailing zeros.
    m_record->AddRow(7, "甲", Currency::FromScaled(15000));
    m_record->AddRow(8, "乙");
    m_record->WriteXML(*m_document, "");
    // RecordID comes first and numbers the rows from 1. The second row's AMOUNT is null, so it
    // gets no attribute at all.
    EXPECT_EQ(Xml(), "<Root><People>"
                     "<Ie RecordID=\"1\" ID=\"7\" NAME=\"甲\" AMOUNT=\"1.5\"/>"
                     "<Ie RecordID=\"2\" ID=\"8\" NAME=\"乙\"/>"
                     "</People></Root>");
}

TEST_F(WriterTest, EmptyTableStillCreatesThePath) {
    // The whole path is created even when there are no rows, ending in an empty Rows element.
    m_record->WriteXML(*m_document, "/Root/Empty/Rows");
    EXPECT_EQ(Xml(), "<Root><Empty><Rows/></Empty></Root>");
}

TEST_F(WriterTest, SecondWriteToTheSamePathAppends) {
    AddPeople(1);
    m_record->WriteXML(*m_document, "");
    // The second write finds the existing People node and appends to it. Both copies carry
    // RecordID 1 because numbering restarts with each write.
    m_record->WriteXML(*m_document, "");
    EXPECT_EQ(Xml(), "<Root><People><Ie RecordID=\"1\" ID=\"1\" NAME=\"P1\"/>"
                     "<Ie RecordID=\"1\" ID=\"1\" NAME=\"P1\"/></People></Root>");
}

TEST_F(WriterTest, TableStaysOnItsCurrentRow) {
    AddPeople(4);
    // Record numbers start at 1, so record 2 holds ID 2.
    Table().SetRecNo(2);
    m_record->WriteXML(*m_document, "");
    // Writing walks through the rows, but afterwards the cursor is back where it was.
    EXPECT_EQ(m_record->RecNo(), 2);
    EXPECT_EQ(m_record->FieldByName("ID").AsInteger(), 2);
}

TEST_F(WriterTest, PendingEditIsPostedFirst) {
    AddPeople(2);
    m_record->First();
    // The edit is never posted by the test. WriteXML posts it, the table returns to Browse, and
    // the document holds the edited name.
    m_record->Edit();
    m_record->SetFieldValue("NAME", "改过");
    m_record->WriteXML(*m_document, "");
    EXPECT_EQ(Table().State(), TableState::Browse);
    // select_node returns the first matching Ie, which is the edited first row.
    EXPECT_STREQ(
        m_document->Native().select_node("/Root/People/Ie").node().attribute("NAME").value(),
        "改过");
}

TEST_F(WriterTest, FieldNamedRecordIdReplacesTheRowNumber) {
    // As setAttribute did in the original: the field's value overwrites the row number.
    MemTable table;
    table.AddField("RecordID", FieldType::String, 10);
    table.AddField("X", FieldType::Integer);
    table.Open();
    table.Append();
    table.SetFieldValue("RecordID", "K9");
    table.SetFieldValue("X", 1);
    table.Post();
    // The second row leaves RecordID null, so it gets its row number 2 instead.
    table.Append();
    table.SetFieldValue("X", 2);
    table.Post();
    WriteDataSetXML(table, *m_document, "/Root/T");
    EXPECT_EQ(Xml(),
              "<Root><T><Ie RecordID=\"K9\" X=\"1\"/><Ie RecordID=\"2\" X=\"2\"/></T></Root>");
}

// --- messages ---

TEST_F(WriterTest, ClosedTableIsRefused) {
    // SetActive(false) closes the table; the write must refuse and must not touch the document.
    m_record->SetActive(false);
    try {
        m_record->WriteXML(*m_document, "");
        FAIL() << "no error";
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "源数据集未打开.");
    }
    EXPECT_EQ(Xml(), "");
}

struct BadPathCase {
    const char* existing; ///< document text before writing, "" for none
    const char* path;
    const char* reason; ///< what the message goes on to say
};

class WriterBadPath : public testing::TestWithParam<BadPathCase> {};

TEST_P(WriterBadPath, NodeCannotBeCreated) {
    const BadPathCase& c = GetParam();
    // *c.existing is the first character of the text, so "" gives a fresh document and any other
    // text gives a parsed one.
    auto document = *c.existing ? DocumentWith(c.existing) : core::CreateXmlDocument();
    // The text before the write is kept to show that a failed write leaves the document unchanged.
    const std::string before = XmlOf(*document);
    // The bad path is given to the record when it is created, and WriteXML receives "", so the
    // record's own path is used.
    auto record = TVXSIDataSet::Create<PeopleRecord>(c.path);
    record->AddRow(1, "A");
    try {
        record->WriteXML(*document, "");
        FAIL() << "no error";
    } catch (const VxError& e) {
        const std::string message = e.what();
        // The message must start with the node-creation prefix and then include the case's reason.
        EXPECT_EQ(message.rfind("创建XML数据集节点失败.", 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    EXPECT_EQ(XmlOf(*document), before);
}

// "/" and "" both contain no step, so their message reports the empty-path reason instead of a
// step name.
INSTANTIATE_TEST_SUITE_P(
    Paths, WriterBadPath,
    testing::Values(
        // another record's document has a different root: a second root cannot be added
        BadPathCase{"<Other/>", "/Root/People", "Other"},
        // a step that is not an XML name
        BadPathCase{"", "/Root/1People", "1People"}, BadPathCase{"", "/Root/Peo ple", "Peo ple"},
        BadPathCase{"", "/Root/a<b", "a<b"}, BadPathCase{"", "/", "路径为空"},
        BadPathCase{"", "", "路径为空"}));

struct BadNameCase {
    const char* field;
};

class WriterBadFieldName : public testing::TestWithParam<BadNameCase> {};

TEST_P(WriterBadFieldName, IsRefusedBeforeAnythingIsWritten) {
    MemTable table;
    table.AddField("GOOD", FieldType::Integer);
    // The second field's name is not a valid XML name.
    table.AddField(GetParam().field, FieldType::String, 10);
    table.Open();
    table.Append();
    // Only GOOD is set, so the bad field is null in the only row. The name is refused anyway,
    // which shows that names are checked before any row is looked at.
    table.Fields(0).SetValue(1);
    table.Post();
    auto document = core::CreateXmlDocument();
    try {
        WriteDataSetXML(table, *document, "/Root/Data");
        FAIL() << "no error";
    } catch (const VxError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("XML节点赋值失败.", 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().field), std::string::npos) << message;
    }
    // Not even the path: a half-written document would look like an answer with no rows.
    EXPECT_EQ(XmlOf(*document), "");
}

// "1ST" and "-x" begin with characters a name cannot begin with. "A B" and "a\"b" contain
// characters a name cannot contain. "xmlField" begins with xml, and "ns:x" holds a colon; all of
// them are refused.
INSTANTIATE_TEST_SUITE_P(Names, WriterBadFieldName,
                         testing::Values(BadNameCase{"1ST"}, BadNameCase{"A B"},
                                         BadNameCase{"a\"b"}, BadNameCase{"xmlField"},
                                         BadNameCase{"ns:x"}, BadNameCase{"-x"}));

TEST_F(WriterTest, BadRowElementNameIsRefused) {
    AddPeople(1);
    DataSetXmlOptions options;
    options.rowElement = "I e";
    EXPECT_THROW(WriteDataSetXML(Table(), *m_document, "/Root/P", options), VxError);
    EXPECT_EQ(Xml(), "");
}

// --- options of the dataset-to-XML service ---

TEST_F(WriterTest, RowLimitWritesFromTheCurrentRowAndLeavesTheCursorAsTheLoopDid) {
    // Each case gives the starting row, the limit and whether the cursor steps past the last
    // written row. It also gives the IDs expected in the document and RecNo and Eof afterwards.
    struct Case {
        int start;
        int limit;
        bool advance;
        std::vector<const char*> ids;
        int recNoAfter;
        bool eofAfter;
    };
    // With 8 rows, starting at 5 with limit 2 writes 5 and 6. With advance the cursor moves on to
    // 7; without it, it stays on 6, the last row written. Starting at 7 with limit 3 finds only 7
    // and 8 left, so Eof is set while RecNo stays 8.
    const Case cases[] = {
        {5, 2, true, {"5", "6"}, 7, false},
        {5, 2, false, {"5", "6"}, 6, false},
        {7, 3, false, {"7", "8"}, 8, true}, // the rows ran out: at the end
        {8, 1, true, {"8"}, 8, true},       // advancing past the last row
    };
    AddPeople(8);
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.start) + " limit " + std::to_string(c.limit));
        auto document = core::CreateXmlDocument();
        Table().First(); // clears the end flag an earlier case left
        Table().SetRecNo(c.start);
        DataSetXmlOptions options;
        options.rowLimit = c.limit;
        options.advance = c.advance;
        // The return value is the number of rows written.
        EXPECT_EQ(WriteDataSetXML(Table(), *document, "/R/D", options), int(c.ids.size()));
        std::vector<std::string> ids, recordIds;
        for (pugi::xml_node e : document->Native().child("R").child("D").children()) {
            ids.push_back(e.attribute("ID").value());
            recordIds.push_back(e.attribute("RecordID").value());
        }
        EXPECT_EQ(ids, std::vector<std::string>(c.ids.begin(), c.ids.end()));
        // RecordID counts only the rows written by this call, so it starts at 1 even when writing
        // begins in the middle.
        EXPECT_EQ(recordIds.front(), "1");
        EXPECT_EQ(m_record->RecNo(), c.recNoAfter);
        EXPECT_EQ(m_record->Eof(), c.eofAfter);
    }
}

TEST_F(WriterTest, RowLimitAtTheEndWritesNothing) {
    AddPeople(2);
    // After Last and then Next, the table is at Eof and no row is current, so nothing is written.
    Table().Last();
    Table().Next(); // Eof
    DataSetXmlOptions options;
    options.rowLimit = 5;
    EXPECT_EQ(WriteDataSetXML(Table(), *m_document, "/R/D", options), 0);
}

TEST_F(WriterTest, NamedVisibleFieldsAsChildElements) {
    m_record->AddRow(1, "A", Currency::FromInt(3));
    Table().FieldByName("AMOUNT").SetVisible(false);
    DataSetXmlOptions options;
    options.visibleOnly = true;
    // The list sets both the order and the selection. NOSUCH matches no field and is skipped, and
    // AMOUNT is hidden and skipped under visibleOnly. The case-blind "name" repeats NAME and adds
    // no second element.
    options.fieldNames = {"NAME", "NOSUCH", "AMOUNT", "ID", "name"};
    options.asAttributes = false;
    options.rowElement = "Row";
    WriteDataSetXML(Table(), *m_document, "/R/D", options);
    // With asAttributes false, each value becomes a child element under the row element Row,
    // RecordID included.
    EXPECT_EQ(Xml(), "<R><D><Row><RecordID>1</RecordID><NAME>A</NAME><ID>1</ID></Row></D></R>");
}

TEST_F(WriterTest, FilteredRowsAreLeftOut) {
    AddPeople(4);
    // The filter keeps even IDs, since row[0] is ID. RecordID counts the rows that are written, so
    // ID 4 gets RecordID 2.
    Table().SetFilter([](const RowRef& row) { return row[0].AsInt() % 2 == 0; });
    m_record->WriteXML(*m_document, "");
    EXPECT_EQ(Xml(), "<Root><People><Ie RecordID=\"1\" ID=\"2\" NAME=\"P2\"/>"
                     "<Ie RecordID=\"2\" ID=\"4\" NAME=\"P4\"/></People></Root>");
}

} // namespace
} // namespace vx::test
