// The record that carries its own field list: definitions, paths, and documents that lack or
// spoil the definitions.
#include "XmlRecordFixtures.h"

#include "errors/VxError.h"
#include "xml/TVXSIMemTable.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

// Fields are added before SetActive because AddField on an open table is refused. Row one fills
// CODE, AMOUNT and WHEN. Row two sets only CODE, so its AMOUNT and WHEN stay null, and the round
// trip reads them back as "<null>".
std::unique_ptr<TVXSIMemTable> FeeTable() {
    auto table = TVXSIDataSet::Create<TVXSIMemTable>();
    // Size 0 on a text field is recorded as 20, as the next test asserts.
    table->AddField("CODE", "项目编码", 0, int(FieldType::String));
    // The empty caption makes the display name fall back to the field name "AMOUNT".
    table->AddField("AMOUNT", "", 0, int(FieldType::Currency));
    table->AddField("WHEN", "时间", 0, int(FieldType::DateTime));
    table->AddField("NOTE", "备注", 30, int(FieldType::WideString));
    table->SetActive(true);
    table->Append();
    table->SetFieldValue("CODE", "Y001");
    // Scaled by 10000: 1234500 reads back as "123.45".
    table->SetFieldValue("AMOUNT", Currency::FromScaled(1234500));
    table->SetFieldValue("WHEN", DateTime::FromParts(2026, 5, 6, 7, 8, 9));
    table->Post();
    table->Append();
    table->SetFieldValue("CODE", "Y002");
    table->Post();
    return table;
}

// FieldDefs holds one row per AddField, with the columns Name, Caption, Type and Size. Type stores
// the integer given, so String's code is 1.
TEST(TVXSIMemTable, AddFieldRecordsTheDefinitionAndCreatesTheField) {
    auto table = FeeTable();
    MemTable& defs = table->FieldDefs();
    ASSERT_EQ(defs.RecordCount(), 4);
    defs.First();
    EXPECT_EQ(defs.FieldByName("Name").AsString(), "CODE");
    EXPECT_EQ(defs.FieldByName("Caption").AsString(), "项目编码");
    EXPECT_EQ(defs.FieldByName("Type").AsInteger(), 1);
    EXPECT_EQ(defs.FieldByName("Size").AsInteger(), 20) << "text of size 0 records 20";

    EXPECT_EQ(table->FieldByName("CODE").Size(), 20);
    EXPECT_EQ(table->FieldByName("CODE").DisplayName(), "项目编码");
    EXPECT_EQ(table->FieldByName("AMOUNT").DisplayName(), "AMOUNT");
    EXPECT_EQ(table->FieldByName("AMOUNT").Type(), FieldType::Currency);
    EXPECT_EQ(table->FieldByName("NOTE").Size(), 30);
}

// The table starts with one type-3 field A. Each case is bad in one way: type -1 or 26, a negative
// size, an empty name, "a" repeating A, or a 41-character name.
TEST(TVXSIMemTable, AddFieldRefusesWhatCannotBeAField) {
    auto table = TVXSIDataSet::Create<TVXSIMemTable>();
    table->AddField("A", "", 0, 3);
    struct Case {
        const char* name;
        int size;
        int type;
    };
    const Case cases[] = {{"B", 0, -1},
                          {"B", 0, 26},
                          {"B", -5, 1},
                          {"", 0, 3},
                          {"a", 0, 3} /* repeats A, names are case-blind */,
                          {"N123456789012345678901234567890123456789X", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(table->AddField(c.name, "", c.size, c.type), VxError);
    }
    // No refused call leaves a field or a definition behind, so every check runs before anything
    // is recorded.
    EXPECT_EQ(table->FieldCount(), 1);
    EXPECT_EQ(table->FieldDefs().RecordCount(), 1);
}

TEST(TVXSIMemTable, AddFieldToAnOpenTableIsRefused) {
    auto table = FeeTable();
    // FeeTable returns an active table, so adding is refused and the four definitions stay as they
    // were.
    EXPECT_THROW(table->AddField("MORE", "", 0, 3), VxError);
    EXPECT_EQ(table->FieldDefs().RecordCount(), 4);
}

TEST(TVXSIMemTable, ClearDropsDefinitionsFieldsAndRows) {
    auto table = FeeTable();
    // Clear leaves the table inactive with no definitions, which is what lets AddField work again
    // afterwards.
    table->Clear();
    EXPECT_EQ(table->FieldDefs().RecordCount(), 0);
    EXPECT_EQ(table->FieldCount(), 0);
    EXPECT_FALSE(table->Active());
    table->AddField("X", "", 0, 3); // ready for a new shape
    EXPECT_EQ(table->FieldCount(), 1);
}

TEST(TVXSIMemTable, WritingWithoutFieldsIsRefused) {
    auto table = TVXSIDataSet::Create<TVXSIMemTable>();
    auto document = core::CreateXmlDocument();
    try {
        // The check comes before any node is written, so the document stays empty.
        table->WriteXML(*document, "");
        FAIL() << "no error";
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "请先创建字段！");
    }
    EXPECT_EQ(XmlOf(*document), "");
}

TEST(TVXSIMemTable, WritesDefinitionsAndRows) {
    auto table = TVXSIDataSet::Create<TVXSIMemTable>();
    table->AddField("A", "甲", 0, 1);
    table->SetActive(true);
    table->Append();
    table->SetFieldValue("A", "x");
    table->Post();
    auto document = core::CreateXmlDocument();
    table->WriteXML(*document, "");
    // Definitions go under FieldDefs and rows under Data, one Ie each, with RecordID counted from
    // 1. Row attributes are named after the fields.
    EXPECT_EQ(
        XmlOf(*document),
        "<Root><FieldDefs><Ie RecordID=\"1\" Name=\"A\" Caption=\"甲\" Type=\"1\" Size=\"20\"/>"
        "</FieldDefs><Data><Ie RecordID=\"1\" A=\"x\"/></Data></Root>");
}

TEST(TVXSIMemTable, RoundTripRebuildsFieldsAndRows) {
    auto written = FeeTable();
    auto document = core::CreateXmlDocument();
    // The reader gets text only, so it must rebuild all four fields, captions included, from
    // FieldDefs before loading rows.
    written->WriteXML(*document, "/Root/Fees");

    auto read = TVXSIDataSet::Create<TVXSIMemTable>();
    read->ReadXMLText(XmlOf(*document), "/Root/Fees");
    ASSERT_EQ(read->FieldCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(read->Fields(i).Name(), written->Fields(i).Name());
        EXPECT_EQ(read->Fields(i).Type(), written->Fields(i).Type());
        EXPECT_EQ(read->Fields(i).Size(), written->Fields(i).Size());
        EXPECT_EQ(read->Fields(i).DisplayName(), written->Fields(i).DisplayName());
    }
    EXPECT_EQ(Column(*read, "CODE"), (std::vector<std::string>{"Y001", "Y002"}));
    EXPECT_EQ(Column(*read, "AMOUNT"), (std::vector<std::string>{"123.45", "<null>"}));
    EXPECT_EQ(Column(*read, "WHEN"), (std::vector<std::string>{"2026-05-06 07:08:09", "<null>"}));
}

TEST(TVXSIMemTable, ReadingAgainTakesTheNewShape) {
    auto table = FeeTable();
    // Neither Ie carries a RecordID, so reading does not need one. The old four fields and two
    // rows are replaced, not merged.
    table->ReadXMLText("<Root><FieldDefs><Ie Name=\"K\" Caption=\"\" Type=\"3\" Size=\"0\"/>"
                       "</FieldDefs><Data><Ie K=\"5\"/></Data></Root>",
                       "");
    EXPECT_EQ(table->FieldCount(), 1);
    EXPECT_EQ(table->FieldDefs().RecordCount(), 1);
    EXPECT_EQ(Column(*table, "K"), std::vector<std::string>{"5"});
}

TEST(TVXSIMemTable, PathWithOrWithoutSlashesLeadsToTheSameNodes) {
    struct Case {
        const char* path;
        const char* base;
    };
    // BasePath adds any missing leading and trailing slash. An empty path means "/Root/".
    const Case cases[] = {{"", "/Root/"},
                          {"Root", "/Root/"},
                          {"/Root", "/Root/"},
                          {"Root/", "/Root/"},
                          {"/Root/", "/Root/"},
                          {"Root/Fees", "/Root/Fees/"},
                          {"/Root/Fees/", "/Root/Fees/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TVXSIMemTable::BasePath(c.path), c.base);
        auto document = core::CreateXmlDocument();
        FeeTable()->WriteXML(*document, c.path);
        const pugi::xml_document& dom = document->Native();
        const std::string base = c.base;
        // Writing through any spelling must put four definitions and two rows under the same base,
        // and ReadXML with that spelling must find them again.
        EXPECT_EQ(dom.select_nodes((base + "FieldDefs/Ie").c_str()).size(), 4u);
        EXPECT_EQ(dom.select_nodes((base + "Data/Ie").c_str()).size(), 2u);
        auto read = TVXSIDataSet::Create<TVXSIMemTable>();
        read->ReadXML(*document, c.path);
        EXPECT_EQ(read->RecordCount(), 2);
    }
}

struct BadDefsCase {
    const char* label;
    const char* document;
};

class TVXSIMemTableBadDefs : public testing::TestWithParam<BadDefsCase> {};

// Each document must make ReadXMLText throw VxError, whether the fault is in the definitions or in
// a row that does not fit them.
TEST_P(TVXSIMemTableBadDefs, ReadingRaises) {
    auto table = TVXSIDataSet::Create<TVXSIMemTable>();
    EXPECT_THROW(table->ReadXMLText(GetParam().document, ""), VxError);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, TVXSIMemTableBadDefs,
    testing::Values(
        BadDefsCase{"no definitions node", "<Root><Data><Ie A=\"1\"/></Data></Root>"},
        BadDefsCase{"no definitions", "<Root><FieldDefs/><Data/></Root>"},
        BadDefsCase{
            "type not an integer",
            "<Root><FieldDefs><Ie Name=\"A\" Type=\"text\" Size=\"0\"/></FieldDefs></Root>"},
        BadDefsCase{"size not an integer",
                    "<Root><FieldDefs><Ie Name=\"A\" Type=\"1\" Size=\"1.5\"/></FieldDefs></Root>"},
        BadDefsCase{"type missing",
                    "<Root><FieldDefs><Ie Name=\"A\" Size=\"0\"/></FieldDefs></Root>"},
        BadDefsCase{"type unknown",
                    "<Root><FieldDefs><Ie Name=\"A\" Type=\"99\" Size=\"0\"/></FieldDefs></Root>"},
        BadDefsCase{"name missing",
                    "<Root><FieldDefs><Ie Type=\"3\" Size=\"0\"/></FieldDefs></Root>"},
        BadDefsCase{"name repeated", "<Root><FieldDefs><Ie Name=\"A\" Type=\"3\" Size=\"0\"/>"
                                     "<Ie Name=\"a\" Type=\"3\" Size=\"0\"/></FieldDefs></Root>"},
        BadDefsCase{"bad row value", "<Root><FieldDefs><Ie Name=\"A\" Type=\"3\" Size=\"0\"/>"
                                     "</FieldDefs><Data><Ie A=\"x\"/></Data></Root>"}),
    [](const testing::TestParamInfo<BadDefsCase>& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so the label's
        // spaces become underscores.
        std::string name = info.param.label;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

TEST(TVXSIMemTable, FieldNamesThatAreNotXmlNamesFailOnWriting) {
    auto table = TVXSIDataSet::Create<TVXSIMemTable>();
    // AddField accepts a name with a space. The failure only comes when the name has to become an
    // XML attribute.
    table->AddField("金额 合计", "", 0, 7);
    table->SetActive(true);
    auto document = core::CreateXmlDocument();
    try {
        table->WriteXML(*document, "");
        FAIL() << "no error";
    } catch (const VxError& e) {
        // rfind(prefix, 0) == 0 checks that the message starts with that text; the rest of the
        // message may vary.
        EXPECT_EQ(std::string(e.what()).rfind("XML节点赋值失败.", 0), 0u) << e.what();
    }
    // A failed write leaves nothing, so definitions are never left in the document without their
    // rows.
    EXPECT_EQ(XmlOf(*document), "") << "no definitions without their rows";
}

} // namespace
} // namespace vx::test
