// The exchange record itself: its two-phase construction, its path, and several records
// sharing one document.
#include "XmlRecordFixtures.h"

#include "errors/VxError.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

TEST(TVXSIDataSetLifecycle, CreateRunsCreateFieldsOnceAndOpensTheTable) {
    // Create runs the second phase itself, so CreateFields has run once and the table is open with
    // PeopleRecord's three fields.
    auto record = TVXSIDataSet::Create<PeopleRecord>();
    EXPECT_TRUE(record->Constructed());
    EXPECT_EQ(record->createFieldsCalls, 1);
    EXPECT_TRUE(record->Active());
    EXPECT_EQ(record->FieldCount(), 3);
    // A second AfterConstruction does nothing, and the counter stays at 1.
    record->AfterConstruction();
    EXPECT_EQ(record->createFieldsCalls, 1);
}

TEST(TVXSIDataSetLifecycle, ForgottenSecondPhaseShowsAtFirstUse) {
    // A record built directly skips the second phase. Table, Append, WriteXML and ReadXMLText each
    // throw rather than work on a table without fields, and the document stays untouched.
    PeopleRecord record;
    EXPECT_FALSE(record.Constructed());
    EXPECT_THROW(record.Table(), VxError);
    EXPECT_THROW(record.Append(), VxError);
    auto document = core::CreateXmlDocument();
    EXPECT_THROW(record.WriteXML(*document, ""), VxError);
    EXPECT_THROW(record.ReadXMLText("<Root/>", ""), VxError);
    EXPECT_EQ(XmlOf(*document), "");

    record.AfterConstruction(); // an owner holding the record by value
    // The late call runs CreateFields once and makes the record usable.
    EXPECT_EQ(record.createFieldsCalls, 1);
    EXPECT_NO_THROW(record.AddRow(1, "A"));
}

class FailingRecord : public TVXSIDataSet {
public:
    int attempts = 0;

protected:
    // The first attempt on each object throws after it has already added a field.
    void CreateFields() override {
        Table().AddField("A", FieldType::Integer);
        if (++attempts == 1)
            throw VxError("字段定义失败");
    }
};

TEST(TVXSIDataSetLifecycle, FailedCreateFieldsLeavesTheRecordUnconstructed) {
    // Create lets the error out rather than returning a half-built record.
    EXPECT_THROW(TVXSIDataSet::Create<FailingRecord>(), VxError);
    FailingRecord record;
    EXPECT_THROW(record.AfterConstruction(), VxError);
    // After the failure the record counts as unconstructed, so any use such as First still throws.
    EXPECT_FALSE(record.Constructed());
    EXPECT_THROW(record.First(), VxError);
}

TEST(TVXSIDataSetLifecycle, BaseRecordHasNoFieldsAndTheDefaultPath) {
    // The base record has no fields, so its table is not open, and writing it fails with the same
    // message as a closed table.
    auto record = TVXSIDataSet::Create();
    EXPECT_EQ(record->XmlPath(), "/Root/Data");
    EXPECT_EQ(record->FieldCount(), 0);
    EXPECT_FALSE(record->Active());
    auto document = core::CreateXmlDocument();
    try {
        record->WriteXML(*document, "");
        FAIL() << "no error";
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "源数据集未打开.");
    }
}

TEST(TVXSIDataSetPaths, GivenPathWinsOverTheRecordsOwnAndTheOwnerMayMoveIt) {
    auto record = TVXSIDataSet::Create<PeopleRecord>();
    record->AddRow(1, "A");
    auto document = core::CreateXmlDocument();
    // An explicit path wins for that call only. SetXmlPath changes the path used when "" is
    // passed, so the second write goes to Moved.
    record->WriteXML(*document, "/Root/Given");
    record->SetXmlPath("/Root/Moved");
    record->WriteXML(*document, "");
    EXPECT_EQ(XmlOf(*document), "<Root><Given><Ie RecordID=\"1\" ID=\"1\" NAME=\"A\"/></Given>"
                                "<Moved><Ie RecordID=\"1\" ID=\"1\" NAME=\"A\"/></Moved></Root>");

    auto reader = TVXSIDataSet::Create<PeopleRecord>("/Root/Moved");
    // The reader's own path is /Root/Moved, but the given path wins and points at Given.
    reader->ReadXML(*document, "Root/Given"); // a relative path reads the same node
    EXPECT_EQ(Column(*reader, "NAME"), std::vector<std::string>{"A"});
}

/// A payment-like record of a different shape, sharing the document with PeopleRecord.
class PayRecord : public TVXSIDataSet {
public:
    // The record's path /Root/PayInfo is handed to the base constructor.
    PayRecord() : TVXSIDataSet("/Root/PayInfo") {}

protected:
    void CreateFields() override {
        // ID is a four-character string here but an integer in PeopleRecord; each record converts
        // only the rows under its own path.
        Table().AddField("ID", FieldType::String, 4); // same name, other type
        Table().AddField("PAID", FieldType::Currency);
    }
};

TEST(TVXSIDataSetPaths, TwoRecordsInOneDocumentStayApart) {
    auto people = TVXSIDataSet::Create<PeopleRecord>();
    people->AddRow(1, "A");
    people->AddRow(2, "B");
    auto pay = TVXSIDataSet::Create<PayRecord>();
    pay->Append();
    pay->SetFieldValue("ID", "P1");
    pay->SetFieldValue("PAID", Currency::FromScaled(12345));
    pay->Post();

    auto document = core::CreateXmlDocument();
    people->WriteXML(*document, "");
    pay->WriteXML(*document, "");
    // Parsing the text again makes the reads go through the parser, as an answer received from
    // elsewhere would.
    auto answer = DocumentWith(XmlOf(*document)); // as it comes back from a driver

    auto peopleBack = TVXSIDataSet::Create<PeopleRecord>();
    auto payBack = TVXSIDataSet::Create<PayRecord>();
    // Pay is read first, and the order does not matter because each record takes only its own
    // path.
    payBack->ReadXML(*answer, "");
    peopleBack->ReadXML(*answer, "");
    EXPECT_EQ(Column(*peopleBack, "ID"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Column(*payBack, "ID"), std::vector<std::string>{"P1"});
    // 12345 scaled by four decimals is 1.2345.
    EXPECT_EQ(Column(*payBack, "PAID"), std::vector<std::string>{"1.2345"});
}

TEST(TVXSIDataSetForwards, NavigateAndEditThroughTheRecord) {
    auto record = TVXSIDataSet::Create<PeopleRecord>();
    EXPECT_TRUE(record->IsEmpty());
    record->AddRow(1, "A");
    record->AddRow(2, "B");
    record->First();
    EXPECT_EQ(record->RecNo(), 1);
    record->Edit();
    record->SetFieldValue("name", "Z"); // field names are case-blind
    record->Post();
    record->Next();
    EXPECT_EQ(record->Fields(1).AsString(), "B");
    record->Next();
    EXPECT_TRUE(record->Eof());
    // EmptyTable removes every row, leaving the record open but empty.
    record->EmptyTable();
    EXPECT_TRUE(record->IsEmpty());
    // An unknown field name raises instead of returning a null field.
    EXPECT_THROW(record->FieldByName("NOSUCH"), VxError);
}

} // namespace
} // namespace vx::test
