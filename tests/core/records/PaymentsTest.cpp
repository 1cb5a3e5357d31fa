// The settlement payment record: fixed and per-institution fields, the helper's caches, the
// stored-settlement query and the copy from a registration.
#include "core/records/FakeRecordServices.h"
#include "core/tables/FakeTableStore.h"

#include "errors/VxError.h"
#include "records/TVXSIPayments.h"
#include "tables/TIAR1Helper.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

// One row that statement 2188 answers with. The fields go to IAP01 (the id, which comes back as
// the column's tag), IAA01, IAP05, IAP07 and IAP09. Per the expectations below, type 2 becomes
// Currency with 4 decimals and Float with 5, type 1 becomes Integer, and types 3 and 4 become
// String 255.
struct Definition {
    int id;
    int institution;
    const char* name;
    int type;
    int decimals;
};

/// Statement 2188 answers `definitions`; 2190 answers `queryText` (no row when null).
class PaymentsTest : public ::testing::Test {
protected:
    // The lambda captures `this` and reads `definitions` and `queryText` only when a statement is
    // opened. A test can therefore change them after SetUp, as long as it does so before the first
    // call that opens the statement.
    void SetUp() override {
        store.store->rows = [this](int sqlNumber, MemTable& rows) {
            if (sqlNumber == 2188) {
                rows.AddField("IAP01", FieldType::Integer);
                rows.AddField("IAA01", FieldType::Integer);
                rows.AddField("IAP05", FieldType::String, 20);
                rows.AddField("IAP07", FieldType::Integer);
                rows.AddField("IAP09", FieldType::Integer);
                // The table is opened after its columns are added and before any row is appended.
                // A null `queryText` still yields the opened AText column, just without a row.
                rows.Open();
                for (const Definition& d : definitions) {
                    rows.Append();
                    rows.SetFieldValue("IAP01", d.id);
                    rows.SetFieldValue("IAA01", d.institution);
                    rows.SetFieldValue("IAP05", d.name);
                    rows.SetFieldValue("IAP07", d.type);
                    rows.SetFieldValue("IAP09", d.decimals);
                    rows.Post();
                }
            } else if (sqlNumber == 2190) {
                rows.AddField("AText", FieldType::String, 500);
                rows.Open();
                if (queryText) {
                    rows.Append();
                    rows.SetFieldValue("AText", queryText);
                    rows.Post();
                }
            }
        };
        // The record shares the fixture's `helper`, so the definition and query-text caches it
        // fills are the same ones that direct `helper` calls in the tests see.
        payments = TVXSIDataSet::Create<TVXSIPayments>(&helper);
    }
    // Counts every store call with this statement number, whatever its kind. A repeat answered
    // from a cache adds nothing, so the count proves how often the store was really asked.
    int Opens(int sqlNumber) const {
        int n = 0;
        for (const auto& call : store.store->calls)
            n += call.sqlNumber == sqlNumber;
        return n;
    }

    // The scopes are declared before `helper` and `payments`, so they are constructed first and
    // destroyed last. The record and helper are gone before the fake store and services are
    // uninstalled.
    FakeStoreScope store;
    FakeServicesScope services;
    std::vector<Definition> definitions;
    // The stored-settlement query appends its id condition to this text. For id 7 the text sent
    // becomes this string plus " AND IAS1.IAS01 = 7".
    const char* queryText = "select IAS1.* from IAS1 where IAS1.IAA01 = 1";
    TVXSIPayments_Helper helper;
    std::unique_ptr<TVXSIPayments> payments;
};

// The second SetInstitution with the same id adds no open of 2188, and with no definitions the
// record holds exactly the fixed fields.
TEST_F(PaymentsTest, AnInstitutionWithoutDefinitionsGetsTheFixedFieldsOnce) {
    payments->SetInstitution(1);
    payments->SetInstitution(1);
    EXPECT_EQ(Opens(2188), 1);
    const std::vector<std::string> fixed = TVXSIPayments::FixedFieldNames();
    ASSERT_EQ(payments->FieldCount(), int(fixed.size()));
    EXPECT_EQ(fixed.size(), 82u) << "the columns of IAS1";
    for (int i = 0; i < payments->FieldCount(); ++i)
        EXPECT_EQ(payments->Fields(i).Name(), fixed[std::size_t(i)]);
    // Spot checks of the order around the middle of the list: index 60 is VAI01C and 61 is
    // IsSuccess, between IAS47 and IAS62.
    EXPECT_EQ(fixed[46], "IAS46");
    EXPECT_EQ(fixed[47], "IAS47");
    EXPECT_EQ(fixed[60], "VAI01C");
    EXPECT_EQ(fixed[61], "IsSuccess");
    EXPECT_EQ(fixed[62], "IAS62");
    EXPECT_EQ(fixed.back(), "BillNOs");
    EXPECT_FALSE(payments->HasExtraColumns());
    EXPECT_TRUE(payments->Active());
    EXPECT_EQ(payments->XmlPath(), "/Root/PayInfo");
}

// Five definitions belong to institution 1 and one to institution 2. The name " TCJJ " is expected
// back as "TCJJ", with its surrounding spaces dropped.
TEST_F(PaymentsTest, ExtraColumnsFollowInTheirOrderWithTypesAndTags) {
    definitions = {{11, 1, " TCJJ ", 2, 4}, {12, 1, "TCBL", 2, 5}, {13, 1, "JZCS", 1, 0},
                   {14, 1, "BZ", 3, 0},     {15, 1, "JSSJ", 4, 0}, {16, 2, "OTHER", 1, 0}};
    payments->SetInstitution(1);
    // The extra columns start right after the 82 fixed fields, so `first` is 82 and they take
    // indexes 82 to 86.
    const int first = int(TVXSIPayments::FixedFieldNames().size());
    ASSERT_EQ(payments->FieldCount(), first + 5);
    const struct {
        const char* name;
        FieldType type;
        int size;
        int tag;
    } expected[] = {{"TCJJ", FieldType::Currency, 0, 11},
                    {"TCBL", FieldType::Float, 0, 12},
                    {"JZCS", FieldType::Integer, 0, 13},
                    {"BZ", FieldType::String, 255, 14},
                    {"JSSJ", FieldType::String, 255, 15}};
    for (int i = 0; i < 5; ++i) {
        const Field& f = payments->Fields(first + i);
        EXPECT_EQ(f.Name(), expected[i].name);
        EXPECT_EQ(f.Type(), expected[i].type) << f.Name();
        EXPECT_EQ(f.Size(), expected[i].size) << f.Name();
        EXPECT_EQ(payments->FieldTag(f.Name()), expected[i].tag);
    }
    // Fixed fields carry tag 0; only extra columns carry the IAP01 id of their definition.
    EXPECT_EQ(payments->FieldTag("IAS37"), 0);
    EXPECT_TRUE(payments->HasExtraColumns());

    // FromScaled(4260000) is written as "426", i.e. 4260000 / 10000, four implied decimals. Only
    // the fields set here (plus RecordID) appear in the element; null fields are left out.
    payments->SetIAS37(Currency::FromScaled(4260000));
    payments->SetVAI01C("63,64,");
    payments->SetValue("TCJJ", Currency::FromInt(298));
    ComPtr<hostapi::TVXXMLDocument> document = core::CreateXmlDocument();
    payments->WriteXML(*document, "");
    EXPECT_EQ(core::XmlText(document->Native()),
              "<Root><PayInfo><Ie RecordID=\"1\" IAS37=\"426\" VAI01C=\"63,64,\" TCJJ=\"298\"/>"
              "</PayInfo></Root>");

    // Institution 2 has one definition (OTHER), so the count is first + 1. The definitions of
    // every institution came with the first 2188 load, so switching does not open it again.
    payments->SetInstitution(2);
    EXPECT_EQ(payments->FieldCount(), first + 1);
    EXPECT_EQ(Opens(2188), 1) << "definitions are loaded once for every institution";
}

TEST_F(PaymentsTest, ARepeatedColumnFailsAndTheBuildCanBeRetried) {
    // IAS37 is already a fixed field, so building institution 1 must fail on the duplicate name.
    definitions = {{21, 1, "IAS37", 2, 2}};
    // Two attempts show that a failed build leaves no half-built state behind: the retry fails the
    // same way instead of finding the column already present.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            payments->SetInstitution(1);
            ADD_FAILURE() << "attempt " << attempt;
        } catch (const VxError& error) {
            EXPECT_STREQ(error.what(), "重复列定义，保险数据表已存在字段名为IAS37的列");
        }
        EXPECT_FALSE(payments->Active());
        EXPECT_EQ(payments->Institution(), -1) << "a failed build names no institution";
    }
    // A failing first load of the definitions is tried again too.
    TVXSIPayments_Helper fresh;
    auto other = TVXSIDataSet::Create<TVXSIPayments>(&fresh);
    definitions.clear();
    // Every store call now throws before any rows are filled. Clearing `failWith` afterwards lets
    // the retry load from scratch; with `definitions` cleared, the record gets only the fixed
    // fields.
    store.store->failWith = "数据库连接中断";
    EXPECT_THROW(other->SetInstitution(1), VxError);
    store.store->failWith.clear();
    other->SetInstitution(1);
    EXPECT_TRUE(other->Active());
    EXPECT_EQ(other->Institution(), 1);
}

// A non-empty text is cached per institution, so two calls for institution 1 make one open. A
// missing text reads as "" and is not cached, so each of the two calls for institution 2 opens
// again, for 3 in total.
TEST_F(PaymentsTest, QueryTextsAreCachedButAnEmptyOneIsAskedAgain) {
    EXPECT_EQ(helper.PaymentQueryText(1), queryText);
    EXPECT_EQ(helper.PaymentQueryText(1), queryText);
    EXPECT_EQ(Opens(2190), 1);
    queryText = nullptr;
    EXPECT_EQ(helper.PaymentQueryText(2), "");
    EXPECT_EQ(helper.PaymentQueryText(2), "");
    EXPECT_EQ(Opens(2190), 3);
    // The query for an institution passes its id as the only argument.
    EXPECT_EQ(store.store->calls.back().args, std::vector<Variant>{Variant(2)});
}

TEST_F(PaymentsTest, TheStoredSettlementIsAskedForByItsTypedId) {
    // The services answer any query text with three columns and one row, whatever the record's own
    // fields are.
    services.services->rows = [](const std::string&, MemTable& rows) {
        rows.AddField("IAS01", FieldType::Integer);
        rows.AddField("IAS37", FieldType::Currency);
        rows.AddField("VAA05", FieldType::String, 64);
        rows.Open();
        rows.Append();
        rows.SetFieldValue("IAS01", 7);
        rows.SetFieldValue("IAS37", Currency::FromInt(426));
        rows.SetFieldValue("VAA05", "王建国");
        rows.Post();
    };
    // TCJJ is an extra column the stored query lacks, so it shows what happens to such a column on
    // load.
    definitions = {{31, 1, "TCJJ", 2, 2}};
    payments->SetInstitution(1);
    MemTable target;
    payments->Query(7, target);
    EXPECT_EQ(services.services->texts.back(), std::string(queryText) + " AND IAS1.IAS01 = 7");
    // Query gives `target` the query's own structure (3 fields), not the record's 82 + 1.
    EXPECT_EQ(target.FieldCount(), 3) << "structure and rows of the query";
    EXPECT_EQ(target.FieldByName("VAA05").AsString(), "王建国");

    // Into the record itself: its fields stay, the extra column the query lacks stays null.
    payments->LoadStored(7);
    EXPECT_EQ(payments->RecordCount(), 1);
    EXPECT_EQ(payments->IAS37(), Currency::FromInt(426));
    EXPECT_TRUE(payments->FieldByName("TCJJ").IsNull());
    EXPECT_FALSE(payments->Table().FindField("VAA05"));
}

TEST_F(PaymentsTest, AnInstitutionWithoutAQueryTextIsToldSo) {
    // A text of only spaces counts as no query text at all.
    queryText = "  ";
    payments->SetInstitution(1);
    MemTable target;
    try {
        payments->Query(7, target);
        ADD_FAILURE();
    } catch (const VxError& error) {
        EXPECT_NE(std::string(error.what()).find("没有设置结算记录查询语句"), std::string::npos)
            << error.what();
    }
    // The refusal comes before any text is sent to the services.
    EXPECT_TRUE(services.services->texts.empty()) << "nothing half-built reaches the database";
    // A record that was never given an institution also refuses LoadStored.
    auto unset = TVXSIDataSet::Create<TVXSIPayments>(&helper);
    EXPECT_THROW(unset->LoadStored(7), VxError);
}

TEST_F(PaymentsTest, FillFromRegistrationCopiesTheIdentityAndTheOperator) {
    payments->SetInstitution(1);
    auto registration = TVXSIDataSet::Create<TIAR1Helper>();
    registration->Append();
    registration->SetFieldValue("IAR01", 5);
    registration->SetFieldValue("IAA01", 1);
    registration->SetFieldValue("IAK05", "310100000001");
    registration->SetFieldValue("IAD04", "急性上呼吸道感染");
    registration->SetFieldValue("IAR43", "在职");
    registration->Post();
    // VAI01 is set on the payment before the fill; the fill must then leave one row in browse
    // state.
    payments->SetVAI01(0);
    helper.FillFromRegistration(*payments, *registration);
    EXPECT_EQ(payments->RecordCount(), 1);
    EXPECT_EQ(payments->FieldByName("IAR01").AsInteger(), 5);
    EXPECT_EQ(payments->FieldByName("IAK05").AsString(), "310100000001");
    EXPECT_EQ(payments->FieldByName("IAD04").AsString(), "急性上呼吸道感染");
    // IAB02 is not set on the registration, so it stays null on the payment.
    EXPECT_TRUE(payments->FieldByName("IAB02").IsNull());
    // The operator fields are not set on the registration in this test, so their expected values
    // come from elsewhere than the registration's data.
    EXPECT_EQ(payments->FieldByName("BCE01").AsInteger(), 42);
    EXPECT_EQ(payments->FieldByName("BCE03").AsString(), "张三");
    EXPECT_EQ(payments->Table().State(), TableState::Browse);
}

} // namespace
} // namespace vx::test
