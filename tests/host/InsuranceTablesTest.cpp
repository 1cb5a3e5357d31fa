// The catalogue table helpers against the demo schema, through the repository's statements
// and the host's insurance procedures, on every backend.
#include "HostTestDatabase.h"

#include "db/Query.h"
#include "demo/DemoSchema.h"
#include "memtable/Field.h"
#include "sql/HostProcedures.h"
#include "sql/SqlRepository.h"
#include "tables/TIAB1Helper.h"
#include "tables/TIAD1Helper.h"
#include "tables/TIAE1Helper.h"
#include "tables/TIAF1Helper.h"
#include "tables/TIAG1Helper.h"
#include "tables/TIAH1Helper.h"
#include "tables/TIAI1Helper.h"
#include "tables/TIAQ1Helper.h"
#include "tables/TIAR1Helper.h"
#include "tables/TIAV1Helper.h"
#include "tables/TIAW1Helper.h"
#include "tables/TIAX1Helper.h"
#include "tables/TIAY1Helper.h"
#include "tables/TableStore.h"
#include "text/Format.h"
#include "xml/DataSetXmlReader.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <functional>

namespace vx::host::test {
namespace {

/// The store as the module builds it, over one connection and the repository file: texts
/// quoted by doubling inside the statement's quotes, named parameters bound.
class DbTableStore final : public core::ITableStore {
public:
    // Keeps a reference to the connection, so the connection must outlive the store; the fixture
    // uninstalls the store before BackendTest::TearDown runs.
    DbTableStore(db::Connection& connection, SqlRepository repository)
        : m_connection(connection), m_repository(std::move(repository)) {}

    // Looks up the statement by number for the connection's dialect. A number the repository lacks
    // throws VxError with the MissingStatementText message instead of returning an empty text.
    std::string StatementText(int sqlNumber) override {
        const auto text = m_repository.Find(sqlNumber, m_connection.Dialect());
        if (!text)
            throw VxError(MissingStatementText(sqlNumber));
        return *text;
    }
    // Positional arguments are pasted into the statement text by Formatted, and the statement runs
    // without reading rows.
    void Execute(int sqlNumber, const std::vector<Variant>& args) override {
        db::Query query(m_connection, false);
        query.SetText(Formatted(sqlNumber, args));
        query.ExecSQL();
    }
    // Works like Execute, but opens the query and loads its rows into the given table with
    // LoadMode::Rebuild.
    void Open(int sqlNumber, const std::vector<Variant>& args, MemTable& into) override {
        db::Query query(m_connection, false);
        query.SetText(Formatted(sqlNumber, args));
        query.Open();
        into.LoadFromRowSource(query, LoadMode::Rebuild);
    }
    // Named parameters are bound, not pasted. The stored text is used as is, and each parameter
    // gets its type before its value. A non-null result table chooses Open with loading; otherwise
    // ExecSQL runs. The last argument is not used.
    void ExecuteNamed(int sqlNumber, const std::vector<core::TStoreParam>& params, MemTable* result,
                      const std::string&) override {
        db::Query query(m_connection, true);
        query.SetText(StatementText(sqlNumber));
        for (const auto& p : params) {
            query.Param(p.name).type = p.type;
            query.SetParam(p.name, p.value);
        }
        if (result) {
            query.Open();
            result->LoadFromRowSource(query, LoadMode::Rebuild);
        } else {
            query.ExecSQL();
        }
    }
    ComPtr<hostapi::TVXXMLDocument> CreateXmlDocument() override {
        return core::CreateXmlDocument();
    }

private:
    // Every single quote in a text argument is doubled before Format puts it into the statement.
    // So "卡'001" goes in as "卡''001" and reads back with one quote inside the statement's quotes.
    // Non-text values pass through unchanged.
    std::string Formatted(int sqlNumber, const std::vector<Variant>& args) {
        std::vector<Variant> values;
        for (const Variant& a : args) {
            if (!a.IsText()) {
                values.push_back(a);
                continue;
            }
            std::string doubled;
            for (char c : a.AsText()) {
                doubled += c;
                if (c == '\'')
                    doubled += '\'';
            }
            values.push_back(Variant(doubled));
        }
        return Format(StatementText(sqlNumber), values);
    }

    db::Connection& m_connection;
    SqlRepository m_repository;
};

class InsuranceTablesTest : public BackendTest {
protected:
    // Each test gets the host procedures, the demo schema, institution 1 in IAA1 and a
    // DbTableStore over this test's connection. A skipped backend returns before any of it.
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        RegisterHostProcedures();
        demo::DemoSchema::Load(SchemaDirectory()).Create(Db());
        Db().Execute("insert into IAA1 (IAA01, IAA02, IAA03) values (1, '01', '演示医保')");
        core::InstallTableStore(
            std::make_shared<DbTableStore>(Db(), SqlRepository::Load(SqlRepository::FindFile(""))));
    }
    void TearDown() override {
        // Uninstalling first keeps the global store from holding this test's connection once the
        // backend is torn down.
        core::InstallTableStore(nullptr);
        BackendTest::TearDown();
    }
    Variant Value(const std::string& sql) { return Scalar(Db(), sql); }
    std::int64_t Count(const std::string& sql) { return Value(sql).AsInt64(); }
};

/// What a driver answers to a catalogue download: two items, the second with two rules.
const char* const DownloadedCatalogue =
    "<Root><IAH1>"
    "<Ie RecordID=\"1\" IAA01=\"1\" IAH04=\"X001\" IAH05=\"阿莫西林胶囊\" IAH17=\"12.3456\""
    " IAH45=\"2025-03-01 08:30:00:000\" IAH42=\"限'儿童\"/>"
    "<Ie RecordID=\"2\" IAA01=\"1\" IAH04=\"X002\" IAH05=\"血常规\" IAH17=\"20\"/>"
    "</IAH1><IBP1>"
    "<Ie RecordID=\"1\" IBP03=\"在职\" IBP05=\"0.1\" IAH1RecNo=\"2\"/>"
    "<Ie RecordID=\"2\" IBP03=\"退休\" IBP05=\"0.05\" IAH1RecNo=\"2\"/>"
    "</IBP1></Root>";

// Reads the items and the payment rules from one parsed document, then saves row by row from the
// first. The loop has no Next of its own, so it ends only because SaveCurrentRow moves the cursor
// on; the first test checks this through Eof.
void SaveDownload(TIAH1Helper& items) {
    auto document = core::ParseXmlText(DownloadedCatalogue);
    items.ReadXML(*document, "");
    items.PaymentRules().ReadXML(*document, "");
    items.First();
    while (!items.Eof())
        items.SaveCurrentRow(TIAH1Helper::OpDownload);
}

TEST_P(InsuranceTablesTest, DownloadedCatalogueIsStoredOnceWithItsRules) {
    auto items = TVXSIDataSet::Create<TIAH1Helper>();
    SaveDownload(*items);
    EXPECT_TRUE(items->Eof());
    // The rules join to X002 because IAH1RecNo 2 in each IBP1 element names the item element with
    // RecordID 2. IAH17 "12.3456" is expected as FromScaled(123456), four decimals, and the quote
    // in IAH42 is stored as typed.
    EXPECT_EQ(Count("select count(*) from IAH1"), 2);
    EXPECT_EQ(Value("select IAH05 from IAH1 where IAH04 = 'X001'").AsText(), "阿莫西林胶囊");
    EXPECT_EQ(Value("select IAH42 from IAH1 where IAH04 = 'X001'").AsText(), "限'儿童");
    EXPECT_EQ(Value("select IAH17 from IAH1 where IAH04 = 'X001'").AsCurrency(),
              Currency::FromScaled(123456));
    EXPECT_EQ(Value("select IAH45 from IAH1 where IAH04 = 'X001'").AsDateTime(),
              DateTime::FromParts(2025, 3, 1, 8, 30));
    EXPECT_EQ(Count("select count(*) from IBP1 b join IAH1 a on a.IAH01 = b.IAH01 "
                    "where a.IAH04 = 'X002'"),
              2);
    EXPECT_EQ(Count("select count(*) from IBP1"), 2);

    // The same download again changes the rows it finds by code instead of adding.
    const Variant firstId = Value("select IAH01 from IAH1 where IAH04 = 'X001'");
    // The rules are not doubled by the second save either, and X001 keeps the IAH01 read before
    // it.
    auto again = TVXSIDataSet::Create<TIAH1Helper>();
    SaveDownload(*again);
    EXPECT_EQ(Count("select count(*) from IAH1"), 2);
    EXPECT_EQ(Count("select count(*) from IBP1"), 2);
    EXPECT_EQ(Value("select IAH01 from IAH1 where IAH04 = 'X001'"), firstId);
}

TEST_P(InsuranceTablesTest, EditedItemKeepsAndChangesItsPaymentRules) {
    SaveDownload(*TVXSIDataSet::Create<TIAH1Helper>());
    const int id = Value("select IAH01 from IAH1 where IAH04 = 'X002'").AsInt();

    // The editor: one row, its rules loaded, one changed and one added.
    auto item = TVXSIDataSet::Create<TIAH1Helper>();
    item->SetIAA01(1);
    // Setting IAH01 to the stored id makes this one-row helper stand for the existing X002, so
    // OpChange updates that row rather than adding a third item.
    item->SetIAH01(id);
    item->SetValue("IAH04", "X002");
    item->SetValue("IAH05", "血常规(五分类)");
    item->Post();
    item->LoadPaymentRules(id);
    TIBP1Helper& rules = item->PaymentRules();
    ASSERT_EQ(rules.RecordCount(), 2);
    ASSERT_TRUE(rules.Table().Locate("IBP03", Variant("退休")));
    // Locate has put the cursor on the 退休 rule. On the four-decimal scale, 200 is 0.02 and the
    // added 3000 is 0.3.
    rules.SetIBP05(Currency::FromScaled(200));
    rules.Post();
    rules.Append();
    rules.SetIBP03("居民");
    rules.SetIBP05(Currency::FromScaled(3000));
    rules.Post();
    item->First();
    item->SaveCurrentRow(TIAH1Helper::OpChange);

    EXPECT_EQ(Count("select count(*) from IAH1"), 2);
    EXPECT_EQ(Value("select IAH05 from IAH1 where IAH01 = " + std::to_string(id)).AsText(),
              "血常规(五分类)");
    auto reloaded = TVXSIDataSet::Create<TIAH1Helper>();
    reloaded->Append();
    reloaded->LoadPaymentRules(id);
    MemTable& back = reloaded->PaymentRules().Table();
    // The two downloaded rules plus the added 居民 rule make three, and 退休 carries the changed
    // ratio.
    EXPECT_EQ(back.RecordCount(), 3);
    EXPECT_EQ(back.Lookup("IBP03", {Variant("退休")}, "IBP05"), Variant(Currency::FromScaled(200)));
    EXPECT_EQ(back.Lookup("IBP03", {Variant("居民")}, "IBP05"),
              Variant(Currency::FromScaled(3000)));
}

TEST_P(InsuranceTablesTest, VisitRecordSavesReturnsItsIdAndLoadsBack) {
    auto visit = TVXSIDataSet::Create<TIAR1Helper>();
    visit->SetACF01(0);
    visit->SetIAA01(1);
    visit->SetVAA01(500);
    visit->SetVAA07(900);
    visit->SetIAK04("卡'001");
    visit->SetIAR33(Currency::FromScaled(99900));
    // Save on a record without IAR01 inserts and returns the new id, which the helper also takes
    // as its IAR01.
    const int id = visit->Save();
    EXPECT_GT(id, 0);
    EXPECT_EQ(visit->GetIAR01(), id);
    EXPECT_EQ(Value("select IAR32 from IAR1 where IAR01 = " + std::to_string(id)).AsInt(), 0)
        << "a new record's state takes the table's default";

    visit->SetIAR32(4);
    // Saving again with that id updates the row, so the count stays 1.
    EXPECT_EQ(visit->Save(), id) << "a saved record keeps its id";
    EXPECT_EQ(Count("select count(*) from IAR1"), 1);

    auto loaded = TVXSIDataSet::Create<TIAR1Helper>();
    // LoadByRegistration finds the row by IAR01 and LoadByVisit by VAA07, 900 here; the quote in
    // IAK04 comes back as typed.
    loaded->LoadByRegistration(id);
    EXPECT_EQ(loaded->GetIAK04(), "卡'001");
    EXPECT_EQ(loaded->GetIAR32(), 4);
    EXPECT_EQ(loaded->GetIAR33(), Currency::FromScaled(99900));

    loaded->LoadByVisit(900);
    EXPECT_EQ(loaded->GetIAR01(), id);
    loaded->LoadByVisit(901);
    EXPECT_TRUE(loaded->IsEmpty()) << "a visit without a registration leaves nothing behind";
}

TEST_P(InsuranceTablesTest, DictionaryRowsSaveChangeAndDelete) {
    auto item = TVXSIDataSet::Create<TIAX1Helper>();
    item->SetIAA01(1);
    item->SetIAX01A(0);
    item->SetIAX04("RYZD");
    item->SetIAX05("中心人员字典");
    item->SetIAX10(2);
    // In this test, Save takes 1 to add, 2 to change by IAX01 and 3 to delete by IAX01. The
    // category row has IAX01A 0 and the doctor row names the category through IAX01A; the fields
    // are set afresh before each Save.
    const int category = item->Save(1);
    EXPECT_GT(category, 0);
    item->SetIAA01(1);
    item->SetIAX01A(category);
    item->SetIAX04("YS0001");
    item->SetIAX05("王医生");
    item->SetIAX09("备注'说明");
    item->SetIAX10(2);
    const int doctor = item->Save(1);
    EXPECT_NE(doctor, category);

    item->SetIAX01(doctor);
    item->SetIAA01(1);
    item->SetIAX01A(category);
    item->SetIAX04("YS0001");
    item->SetIAX05("王大夫");
    item->SetIAX10(2);
    EXPECT_EQ(item->Save(2), doctor);
    EXPECT_EQ(Value("select IAX05 from IAX1 where IAX01 = " + std::to_string(doctor)).AsText(),
              "王大夫");

    // The picker's list finds the item by the category value (the picker binds :P0, :P1).
    MemTable list;
    core::TableStore().ExecuteNamed(TIAX1Helper::SqlPickList,
                                    {{"P0", Variant(1)}, {"P1", Variant(2)}}, &list, "");
    // Of the two stored rows, only the doctor row with code YS0001 is listed.
    ASSERT_EQ(list.RecordCount(), 1);
    EXPECT_EQ(list.FieldByName("IAX04").AsString(), "YS0001");

    item->SetIAX01(doctor);
    // Save(3) removes the doctor, leaving only the category row.
    item->Save(3);
    EXPECT_EQ(Count("select count(*) from IAX1"), 1);
}

TEST_P(InsuranceTablesTest, SmallDictionariesStoreTheirRows) {
    struct Case {
        const char* table;
        std::function<void()> save;
        const char* check;
        const char* expected;
    };
    // Each case saves one row through its own helper with operation 1, then reads one column back
    // by code. The comma expressions only chain setters in one statement.
    const Case cases[] = {
        {"IAI1",
         [] {
             auto h = TVXSIDataSet::Create<TIAI1Helper>();
             h->SetIAA01(1), h->SetIAI03("11"), h->SetIAI04("普通门诊"), h->SetACF01(1);
             h->SetISDEF(1);
             h->Save(1);
         },
         "select IAI04 from IAI1 where IAI03 = '11'", "普通门诊"},
        {"IAE1",
         [] {
             auto h = TVXSIDataSet::Create<TIAE1Helper>();
             h->SetIAA01(1), h->SetIAE03("1"), h->SetIAE04("甲类");
             h->Save(1);
         },
         "select IAE04 from IAE1 where IAE03 = '1'", "甲类"},
        {"IAW1",
         [] {
             auto h = TVXSIDataSet::Create<TIAW1Helper>();
             h->SetIAA01(1), h->SetIAW03("B"), h->SetIAW04("乙类报销");
             h->Save(1);
         },
         "select IAW04 from IAW1 where IAW03 = 'B'", "乙类报销"},
        {"IAF1",
         [] {
             auto h = TVXSIDataSet::Create<TIAF1Helper>();
             h->SetIAA01(1), h->SetIAF03("XY"), h->SetIAF04("西药费"), h->SetIAG03("YP");
             h->Save(1);
         },
         "select IAG03 from IAF1 where IAF03 = 'XY'", "YP"},
        {"IAG1",
         [] {
             auto h = TVXSIDataSet::Create<TIAG1Helper>();
             h->SetIAA01(1), h->SetIAG03("YP"), h->SetIAG04("药品"), h->SetLVLNR(1);
             h->Save(1);
         },
         "select IAG04 from IAG1 where IAG03 = 'YP'", "药品"},
        {"IAY1",
         [] {
             auto h = TVXSIDataSet::Create<TIAY1Helper>();
             h->SetIAA01(1), h->SetIAY03("310"), h->SetIAY04("职工基本医疗保险");
             h->Save(1);
         },
         "select IAY04 from IAY1 where IAY03 = '310'", "职工基本医疗保险"},
        {"IAB1",
         [] {
             auto h = TVXSIDataSet::Create<TIAB1Helper>();
             h->SetIAA01(1), h->SetIAB02("01"), h->SetIAB03("市本级");
             h->Save(1);
         },
         "select IAB03 from IAB1 where IAB02 = '01'", "市本级"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        c.save();
        EXPECT_EQ(Value(c.check).AsText(), c.expected);
    }
    MemTable rows;
    // The same table is reloaded for each helper and institution 1. The description fields of IAF1
    // and IAG1 read back the names saved above.
    TIAE1Helper::LoadDropDownRows(1, rows);
    EXPECT_EQ(rows.RecordCount(), 1);
    TIAF1Helper::LoadDropDownRows(1, rows);
    EXPECT_EQ(rows.FieldByName(TIAF1Helper::DropDownDescriptionField).AsString(), "西药费");
    TIAW1Helper::LoadDropDownRows(1, rows);
    EXPECT_EQ(rows.RecordCount(), 1);
    TIAG1Helper::LoadDropDownRows(1, rows);
    EXPECT_EQ(rows.FieldByName(TIAG1Helper::DropDownDescriptionField).AsString(), "药品");
}

TEST_P(InsuranceTablesTest, AFailingDictionarySaveReachesTheCallerAndEmptiesTheHelper) {
    auto claim = TVXSIDataSet::Create<TIAE1Helper>();
    claim->SetIAA01(1);
    claim->SetIAE03("1");
    claim->SetIAE04("甲类");
    // Save with operation 9 throws. The helper is then empty, so a retry must set every field
    // again, and nothing reaches IAE1.
    EXPECT_ANY_THROW(claim->Save(9)) << "an operation the statement does not know";
    EXPECT_TRUE(claim->IsEmpty());
    EXPECT_EQ(Count("select count(*) from IAE1"), 0);
}

TEST_P(InsuranceTablesTest, RatioNotesAreStoredAsTyped) {
    auto ratio = TVXSIDataSet::Create<TIAV1Helper>();
    ratio->SetACF01(1);
    // IAK25 holds a quote followed by statement text, and IAV06 holds a quote and a comma. Both
    // come back unchanged, and IAA1 keeps its one row, so neither text ran as SQL. The helper is
    // empty after Save, which is why the second half sets every field again.
    ratio->SetIAK25("在职'); delete from IAA1; --");
    ratio->SetIAW03("B");
    ratio->SetIAV05(Currency::FromScaled(1250));
    ratio->SetIAV06("职工's 比例, 50%");
    ratio->SetIAA01(1);
    ratio->Save();
    EXPECT_TRUE(ratio->IsEmpty());
    EXPECT_EQ(Count("select count(*) from IAA1"), 1);
    EXPECT_EQ(Value("select IAV06 from IAV1").AsText(), "职工's 比例, 50%");
    EXPECT_EQ(Value("select IAK25 from IAV1").AsText(), "在职'); delete from IAA1; --");
    EXPECT_EQ(Value("select IAV05 from IAV1").AsCurrency(), Currency::FromScaled(1250));

    // Changing it by its id.
    const int id = Value("select IAV01 from IAV1").AsInt();
    // With IAV01 set, the save changes that row: the count stays 1 and IAK25 becomes 退休.
    ratio->SetIAV01(id);
    ratio->SetACF01(2);
    ratio->SetIAK25("退休");
    ratio->SetIAW03("B");
    ratio->SetIAV06("");
    ratio->SetIAA01(1);
    ratio->Save();
    EXPECT_EQ(Count("select count(*) from IAV1"), 1);
    EXPECT_EQ(Value("select IAK25 from IAV1").AsText(), "退休");
}

TEST_P(InsuranceTablesTest, ARatioAddedTwiceForOneCombinationKeepsOneRow) {
    auto ratio = TVXSIDataSet::Create<TIAV1Helper>();
    // IAV01 is reset to 0 before each save, so every call is an add. The second add for kind 1 and
    // 在职 still replaces the first row's self-pay and note instead of adding a row.
    const auto add = [&](int kind, const char* person, std::int64_t selfPay, const char* note) {
        ratio->SetACF01(kind);
        ratio->SetIAK25(person);
        ratio->SetIAW03("B");
        ratio->SetIAV05(Currency::FromScaled(selfPay));
        ratio->SetIAV06(note);
        ratio->SetIAA01(1);
        ratio->SetIAV01(0);
        ratio->Save();
    };
    add(1, "在职", 2000, "first");
    add(1, "在职", 3000, "o'second");
    EXPECT_EQ(Count("select count(*) from IAV1"), 1);
    EXPECT_EQ(Value("select IAV06 from IAV1").AsText(), "o'second");
    EXPECT_EQ(Value("select IAV05 from IAV1").AsCurrency(), Currency::FromScaled(3000));
    // Another business kind or person category is another combination.
    add(2, "在职", 2000, "");
    add(1, "退休", 2000, "");
    EXPECT_EQ(Count("select count(*) from IAV1"), 3);
}

TEST_P(InsuranceTablesTest, DiseaseAndFeeStatesRoundTrip) {
    auto disease = TVXSIDataSet::Create<TIAD1Helper>();
    disease->SetIAA01(1);
    disease->SetValue("IAD03", "J06.9");
    disease->SetValue("IAD04", "急性上呼吸道感染");
    disease->Post();
    disease->First();
    disease->SaveCurrentRow();
    EXPECT_EQ(Value("select IAD04 from IAD1 where IAD03 = 'J06.9'").AsText(), "急性上呼吸道感染");
    // ENABL was never set on the helper and reads back 1.
    EXPECT_EQ(Value("select ENABL from IAD1").AsInt(), 1);

    auto fees = TVXSIDataSet::Create<TIAQ1Helper>();
    for (int id : {31, 32}) {
        fees->Append();
        fees->SetVAJ01(id);
        fees->SetIAQ02(1);
        fees->SetIAH04("X001");
    }
    // SaveAll(true) stores both appended rows with IAQ02 1.
    fees->SaveAll(true);
    EXPECT_EQ(Count("select count(*) from IAQ1 where IAQ02 = 1"), 2);
    fees->Append();
    fees->SetVAJ01(31);
    fees->SetIAQ02(0);
    fees->SetIAH04("不上传");
    // The later row for VAJ01 31 with IAQ02 0 replaces the earlier one, so the table still has two
    // rows.
    fees->SaveAll(true);
    EXPECT_EQ(Count("select count(*) from IAQ1"), 2);
    EXPECT_EQ(Value("select IAH04 from IAQ1 where VAJ01 = 31").AsText(), "不上传");
}

// Each test runs on SQLite and PostgreSQL; a skipped backend returns early from SetUp.
INSTANTIATE_TEST_SUITE_P(Backends, InsuranceTablesTest,
                         testing::Values(SqliteBackend, PostgresBackend));

} // namespace
} // namespace vx::host::test
