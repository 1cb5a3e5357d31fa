// The catalogue table helpers without a database: their document formats, the save patterns
// as the store receives them, and the failures the windows rely on.
#include "FakeTableStore.h"

#include "memtable/Field.h"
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
#include "tables/TIBP1Helper.h"
#include "xml/DataSetXmlReader.h"

#include <gtest/gtest.h>

#include <functional>

namespace vx::test {
namespace {

// Document parameters reach the store as Variants; their text is the XML the helper built.
std::string XmlOf(const Variant& document) {
    return document.AsText();
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// --- document formats

struct FormatCase {
    // One row of the format table: a trace label, a factory, the expected XmlPath, the first and
    // last field names, and the field count.
    const char* helper;
    std::function<std::unique_ptr<TVXSITableHelper>()> make;
    const char* path;
    const char* first;
    const char* last;
    int count;
};

// Wraps Create<T> as a factory that returns the common base, so one array can hold every helper
// type.
template <class T> std::function<std::unique_ptr<TVXSITableHelper>()> Maker() {
    return [] { return std::unique_ptr<TVXSITableHelper>(TVXSIDataSet::Create<T>()); };
}

TEST(TableHelperFormat, NodePathsAndFieldListsAreTheDocumentFormats) {
    // The last name does not always match the count: IAR1 ends at IAR75 with 77 fields, and IAQ1
    // starts at VAJ01. IAV1 and IAG1 use the node paths /Root/Ie and /Root/Data rather than their
    // table names.
    const FormatCase cases[] = {
        {"IAH1", Maker<TIAH1Helper>(), "/Root/IAH1", "IAH01", "IAH80", 80},
        {"IBP1", Maker<TIBP1Helper>(), "/Root/IBP1", "IBP01", "IAH1RecNo", 10},
        {"IAD1", Maker<TIAD1Helper>(), "/Root/IAD1", "IAD01", "IAD19", 19},
        {"IAV1", Maker<TIAV1Helper>(), "/Root/Ie", "IAV01", "IAA01", 7},
        {"IAR1", Maker<TIAR1Helper>(), "/Root/IAR1", "IAR01", "IAR75", 77},
        {"IAQ1", Maker<TIAQ1Helper>(), "/Root/IAQ1", "VAJ01", "IAQ26", 26},
        {"IAX1", Maker<TIAX1Helper>(), "/Root/IAX1", "IAX01", "IAX13", 13},
        {"IAI1", Maker<TIAI1Helper>(), "/Root/IAI1", "IAI01", "ISDEF", 6},
        {"IAG1", Maker<TIAG1Helper>(), "/Root/Data", "IAG01", "LVLNR", 8},
        {"IAE1", Maker<TIAE1Helper>(), "/Root/IAE1", "IAE01", "IAE05", 5},
        {"IAW1", Maker<TIAW1Helper>(), "/Root/IAW1", "IAW01", "IAW04", 4},
        {"IAF1", Maker<TIAF1Helper>(), "/Root/IAF1", "IAF01", "IAG03", 7},
        {"IAY1", Maker<TIAY1Helper>(), "/Root/IAY1", "IAY01", "IAY04", 4},
        {"IAB1", Maker<TIAB1Helper>(), "/Root/IAB1", "IAB01", "IAA01", 4},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.helper);
        auto helper = c.make();
        EXPECT_EQ(helper->XmlPath(), c.path);
        // ASSERT stops the test before Fields(c.count - 1) could index outside a list of a
        // different length.
        ASSERT_EQ(helper->FieldCount(), c.count);
        EXPECT_EQ(helper->Fields(0).Name(), c.first);
        EXPECT_EQ(helper->Fields(c.count - 1).Name(), c.last);
        // Each helper comes back already open, ready to take rows without an Open call.
        EXPECT_TRUE(helper->Active());
    }
}

TEST(TableHelperFormat, TypesAndSizesFollowTheColumns) {
    auto item = TVXSIDataSet::Create<TIAH1Helper>();
    const struct {
        const char* field;
        FieldType type;
        int size;
    } columns[] = {{"IAH04", FieldType::String, 128}, {"IAH17", FieldType::Currency, 0},
                   {"IAH45", FieldType::DateTime, 0}, {"IAH24", FieldType::Integer, 0},
                   {"IAH61", FieldType::Currency, 0}, {"IAH77", FieldType::String, 255},
                   {"IAH78", FieldType::String, 1024}};
    // Sizes are checked as well as types; non-string columns report size 0.
    for (const auto& c : columns) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(item->FieldByName(c.field).Type(), c.type);
        EXPECT_EQ(item->FieldByName(c.field).Size(), c.size);
    }
    auto visit = TVXSIDataSet::Create<TIAR1Helper>();
    EXPECT_EQ(visit->FieldByName("Memo").Size(), 500);
    EXPECT_EQ(visit->FieldByName("IAR60").Type(), FieldType::Currency);
    EXPECT_EQ(visit->FieldByName("IAR71").Size(), 128);
    auto ratio = TVXSIDataSet::Create<TIAV1Helper>();
    EXPECT_EQ(ratio->FieldByName("IAV05").DisplayName(), "自负比例");
}

TEST(TableHelperFormat, VisitRecordTravelsThroughItsDocument) {
    auto visit = TVXSIDataSet::Create<TIAR1Helper>();
    visit->SetIAA01(3);
    visit->SetIAK04("卡'001");
    visit->SetIAR33(Currency::FromScaled(12345));
    visit->SetIAR32(1);
    visit->Post();
    auto document = core::CreateXmlDocument();
    visit->WriteXML(*document, "");
    std::string text;
    document->GetXML(text);
    // The element starts with RecordID and then only the fields that were set, in field order.
    EXPECT_TRUE(Contains(text, "<IAR1><Ie RecordID=\"1\" IAA01=\"3\" IAK04=\"卡'001\"")) << text;

    auto back = TVXSIDataSet::Create<TIAR1Helper>();
    back->ReadXML(*document, "");
    EXPECT_EQ(back->GetIAK04(), "卡'001");
    EXPECT_EQ(back->GetIAR33(), Currency::FromScaled(12345));
    EXPECT_EQ(back->GetIAR32(), 1);
    // IAR01 was never set; a null integer reads back through the getter as 0.
    EXPECT_EQ(back->GetIAR01(), 0) << "null reads as 0";
}

TEST(TableHelperFormat, WithoutAStoreTheDatabaseOperationsSaySo) {
    // The store is removed explicitly because this test has no FakeStoreScope; the helper must
    // then throw its own message rather than reach for a store.
    core::InstallTableStore(nullptr);
    auto visit = TVXSIDataSet::Create<TIAR1Helper>();
    try {
        visit->LoadByVisit(1);
        FAIL();
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "数据访问服务未安装，无法读写保险表。");
    }
}

// --- catalogue items and payment rules

class CatalogueTest : public testing::Test {
protected:
    void SetUp() override { m_item = TVXSIDataSet::Create<TIAH1Helper>(); }
    // Each item is appended and posted at once, so the next Append starts a new row.
    void AddItem(int institution, const std::string& code) {
        m_item->Append();
        m_item->SetIAA01(institution);
        m_item->SetValue("IAH04", code);
        m_item->Post();
    }
    // The rule goes into the rules table of whichever item row is current.
    void AddRule(const std::string& personClass) {
        TIBP1Helper& rules = m_item->PaymentRules();
        rules.Append();
        rules.SetIBP03(personClass);
        rules.Post();
    }

    FakeStoreScope m_scope;
    std::unique_ptr<TIAH1Helper> m_item;
};

TEST_F(CatalogueTest, SavingInALoopStoresEachRowOnceAndEndsAtTheEnd) {
    AddItem(1, "A");
    AddItem(1, "B");
    AddItem(1, "C");
    // Record numbers count from 1, so the rule added next belongs to item B.
    m_item->Table().SetRecNo(2);
    AddRule("在职"); // belongs to item 2
    m_item->First();
    int saved = 0;
    // SaveCurrentRow moves to the next row itself. The `saved < 10` guard ends the loop if it ever
    // did not, so the test fails instead of hanging.
    while (!m_item->Eof() && saved < 10) {
        m_item->SaveCurrentRow(TIAH1Helper::OpDownload);
        ++saved;
    }
    EXPECT_EQ(saved, 3);
    EXPECT_TRUE(m_item->Eof());
    const auto& calls = m_scope.store->calls;
    ASSERT_EQ(calls.size(), 3u);
    const char* codes[] = {"IAH04=\"A\"", "IAH04=\"B\"", "IAH04=\"C\""};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].sqlNumber, 2182);
        // OpDownload reaches the store as Operation 3.
        EXPECT_EQ(calls[i].Param("Operation").AsInt(), 3);
        const std::string xml = XmlOf(calls[i].Param("Document"));
        EXPECT_TRUE(Contains(xml, codes[i])) << xml;
        // Nothing after the first "IAH04=" may contain another one, so each document carries
        // exactly one item row.
        EXPECT_FALSE(Contains(xml.substr(xml.find("IAH04=") + 1), "IAH04="))
            << "one item row: " << xml;
        // Only the item with rules carries the rules node.
        EXPECT_EQ(Contains(xml, "<IBP1>"), i == 1) << xml;
    }
    EXPECT_TRUE(Contains(XmlOf(calls[1].Param("Document")), "IBP03=\"在职\""));
}

TEST_F(CatalogueTest, AnItemWithoutInstitutionIsRefusedBeforeAnythingIsSent) {
    // Institution 0 counts as not set; the refusal happens before any store call.
    AddItem(0, "A");
    try {
        m_item->SaveCurrentRow(TIAH1Helper::OpAdd);
        FAIL();
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "保存保险目录前，请先设置保险机构ID！");
    }
    EXPECT_TRUE(m_scope.store->calls.empty());
}

TEST_F(CatalogueTest, RulesRecordTheItemTheyWereAddedFor) {
    AddItem(1, "A");
    AddItem(1, "B");
    m_item->First();
    AddRule("在职");
    // While an item is being appended, its rules point past the last posted row.
    m_item->Append();
    AddRule("退休");
    EXPECT_EQ(m_item->PaymentRules().Table().Lookup("IBP03", {Variant("在职")}, "IAH1RecNo"),
              Variant(1));
    EXPECT_EQ(m_item->PaymentRules().Table().Lookup("IBP03", {Variant("退休")}, "IAH1RecNo"),
              Variant(3));
}

TEST_F(CatalogueTest, LoadPaymentRulesReplacesOnlyTheCurrentItemsRules) {
    AddItem(1, "A");
    AddItem(1, "B");
    m_item->First();
    AddRule("旧规则");
    m_item->Next();
    AddRule("别的项目");
    m_item->First();
    // Statement 2500 answers one rule for item id 55. Its IAH1RecNo is not in the answer; the
    // helper fills it in.
    m_scope.store->rows = [](int sql, MemTable& rows) {
        ASSERT_EQ(sql, 2500);
        rows.AddField("IBP01", FieldType::Integer);
        rows.AddField("IAH01", FieldType::Integer);
        rows.AddField("IBP03", FieldType::String, 64);
        rows.AddField("IBP05", FieldType::Currency);
        rows.Open();
        rows.Append();
        rows.SetFieldValue("IBP01", 7);
        rows.SetFieldValue("IAH01", 55);
        rows.SetFieldValue("IBP03", "在职");
        rows.SetFieldValue("IBP05", Currency::FromScaled(1000));
        rows.Post();
    };
    m_item->LoadPaymentRules(55);
    EXPECT_EQ(m_scope.store->calls.at(0).args.at(0), Variant(55));
    MemTable& rules = m_item->PaymentRules().Table();
    // Two rules remain: the loaded one, now pointing at item 1, and item 2's rule, which is
    // untouched. Item 1's old rule is removed.
    EXPECT_EQ(rules.RecordCount(), 2);
    EXPECT_TRUE(rules.Lookup("IBP03", {Variant("旧规则")}, "IBP01").IsNull())
        << "the item's old rule is gone";
    EXPECT_EQ(rules.Lookup("IBP03", {Variant("在职")}, "IAH1RecNo"), Variant(1));
    EXPECT_EQ(rules.Lookup("IBP03", {Variant("别的项目")}, "IAH1RecNo"), Variant(2));
}

// --- disease catalogue and fee upload states

TEST(DiseaseHelper, SavesTheCurrentRowAndMovesOn) {
    FakeStoreScope scope;
    auto disease = TVXSIDataSet::Create<TIAD1Helper>();
    disease->SetIAA01(2);
    disease->SetValue("IAD03", "A01");
    disease->Post();
    disease->First();
    // With a single row, saving it moves past the end.
    disease->SaveCurrentRow();
    EXPECT_TRUE(disease->Eof());
    ASSERT_EQ(scope.store->calls.size(), 1u);
    EXPECT_EQ(scope.store->calls[0].sqlNumber, 2191);
    EXPECT_TRUE(Contains(XmlOf(scope.store->calls[0].Param("Document")),
                         "<Root><IAD1><Ie RecordID=\"1\" IAA01=\"2\" IAD03=\"A01\"/>"));
}

TEST(FeeUploadHelper, CheckRowsRefusesARowWithoutFeeDetail) {
    FakeStoreScope scope;
    auto fees = TVXSIDataSet::Create<TIAQ1Helper>();
    fees->SetVAJ01(10);
    fees->Post();
    fees->Append();
    fees->SetIAQ02(1); // no VAJ01
    // An empty helper passes CheckRows.
    EXPECT_NO_THROW(TVXSIDataSet::Create<TIAQ1Helper>()->CheckRows()) << "no rows, nothing wrong";
    try {
        // SaveAll(true) posts the pending row and checks every row before sending anything. The
        // second row has no VAJ01, so it throws with no store call and empties nothing.
        fees->SaveAll(true);
        FAIL();
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "请设置VAJ01值！");
    }
    EXPECT_TRUE(scope.store->calls.empty());
    EXPECT_EQ(fees->RecordCount(), 2) << "the pending row was posted, nothing emptied";
}

TEST(FeeUploadHelper, SaveAllSendsEveryRowAndEmptiesWhenAsked) {
    FakeStoreScope scope;
    auto fees = TVXSIDataSet::Create<TIAQ1Helper>();
    // Each Append leaves the previous row behind. The last row is still being edited when SaveAll
    // runs, yet it is counted, so SaveAll posts it first.
    for (int id : {10, 11}) {
        fees->Append();
        fees->SetVAJ01(id);
        fees->SetIAH04("不上传");
    }
    // false keeps the rows and true empties them. Each SaveAll is one store call whose document
    // holds both rows, so the two saves make 2 calls.
    fees->SaveAll(false);
    EXPECT_EQ(fees->RecordCount(), 2);
    fees->SaveAll(true);
    EXPECT_TRUE(fees->IsEmpty());
    ASSERT_EQ(scope.store->calls.size(), 2u);
    const std::string xml = XmlOf(scope.store->calls[0].Param("Document"));
    EXPECT_TRUE(Contains(xml, "VAJ01=\"10\"") && Contains(xml, "VAJ01=\"11\"")) << xml;
    EXPECT_EQ(scope.store->calls[0].sqlNumber, 2195);
}

// --- ratios and dictionaries

TEST(RatioHelper, SendsTypedValuesInTheTemplatesOrderAndEmpties) {
    FakeStoreScope scope;
    auto ratio = TVXSIDataSet::Create<TIAV1Helper>();
    ratio->SetACF01(1);
    ratio->SetIAK25("在职");
    ratio->SetIAW03("B");
    ratio->SetIAV05(Currency::FromScaled(1500));
    ratio->SetIAV06("职工's 说明");
    ratio->SetIAA01(4);
    // Save sends a positional execute and empties the helper afterwards.
    ratio->Save();
    EXPECT_TRUE(ratio->IsEmpty());
    ASSERT_EQ(scope.store->calls.size(), 1u);
    const StoreCall& call = scope.store->calls[0];
    EXPECT_EQ(call.kind, "execute");
    EXPECT_EQ(call.sqlNumber, 2179);
    // The arguments follow the statement's order, not the order the setters were called in. The
    // seventh value, 0, is not set by the test.
    const std::vector<Variant> expected = {Variant(1),
                                           Variant("在职"),
                                           Variant("B"),
                                           Variant(Currency::FromScaled(1500)),
                                           Variant("职工's 说明"),
                                           Variant(4),
                                           Variant(0)};
    EXPECT_EQ(call.args, expected) << "texts go as values; the store quotes them";
}

TEST(DictionaryHelpers, NamedParametersFollowTheDocumentedOrderAndSizes) {
    FakeStoreScope scope;
    auto claim = TVXSIDataSet::Create<TIAE1Helper>();
    claim->SetIAA01(1);
    claim->SetIAE03("01");
    claim->SetIAE04("甲类");
    claim->Save(1);
    ASSERT_EQ(scope.store->calls.size(), 1u);
    const StoreCall& call = scope.store->calls[0];
    EXPECT_EQ(call.sqlNumber, 2209);
    std::vector<std::string> names;
    for (const auto& p : call.params)
        names.push_back(p.name + ":" + std::to_string(p.size));
    EXPECT_EQ(names, (std::vector<std::string>{"Operation:0", "IAE01:0", "IAA01:0", "IAE03:10",
                                               "IAE04:20", "IAE05:0"}));
    EXPECT_EQ(call.Param("Operation"), Variant(1));
    EXPECT_EQ(call.Param("IAE04"), Variant("甲类"));
    // The id is unset before the first save, so it goes as 0 rather than null.
    EXPECT_EQ(call.Param("IAE01"), Variant(0));

    // IAB1 uses statement 2159 and sends a caption along with it.
    auto centre = TVXSIDataSet::Create<TIAB1Helper>();
    centre->SetIAB02("01");
    centre->Save(1);
    EXPECT_EQ(scope.store->calls.back().sqlNumber, 2159);
    EXPECT_EQ(scope.store->calls.back().caption, "编辑或新增保险分中心");
}

TEST(DictionaryHelpers, AFailedSaveStillEmptiesTheTable) {
    FakeStoreScope scope;
    scope.store->failWith = "违反唯一约束";
    // Each lambda checks that the table was emptied and then rethrows, so EXPECT_THROW still sees
    // the failure.
    const std::vector<std::function<void()>> saves = {
        [] {
            auto h = TVXSIDataSet::Create<TIAI1Helper>();
            h->SetIAI03("11");
            try {
                h->Save(1);
            } catch (const VxError&) {
                EXPECT_TRUE(h->IsEmpty());
                throw;
            }
        },
        [] {
            auto h = TVXSIDataSet::Create<TIAY1Helper>();
            h->SetIAY03("310");
            try {
                h->Save(2);
            } catch (const VxError&) {
                EXPECT_TRUE(h->IsEmpty());
                throw;
            }
        },
        [] {
            auto h = TVXSIDataSet::Create<TIAX1Helper>();
            h->SetIAX04("KS01");
            try {
                h->Save(1);
            } catch (const VxError&) {
                EXPECT_TRUE(h->IsEmpty());
                throw;
            }
        },
    };
    for (const auto& save : saves)
        EXPECT_THROW(save(), VxError);
}

TEST(DictionaryHelpers, DictionarySaveReturnsTheRowId) {
    FakeStoreScope scope;
    // The named statement's result row carries the new id, which Save returns.
    scope.store->rows = [](int sql, MemTable& rows) {
        rows.AddField("IAX01", FieldType::Integer);
        rows.Open();
        rows.Append();
        rows.SetFieldValue("IAX01", 41);
        rows.Post();
    };
    auto item = TVXSIDataSet::Create<TIAX1Helper>();
    item->SetIAX01A(1);
    item->SetIAX04("KS01");
    item->SetIAX10(3);
    EXPECT_EQ(item->Save(1), 41);
    EXPECT_TRUE(item->IsEmpty());
    const StoreCall& call = scope.store->calls.at(0);
    EXPECT_EQ(call.params.front().name, "Operation");
    // Operation is the first parameter and the id IAX01 the last.
    EXPECT_EQ(call.params.back().name, "IAX01");
    EXPECT_EQ(call.Param("IAX10"), Variant(3));
}

TEST(DictionaryHelpers, DropDownListsOpenTheirStatementForTheInstitution) {
    FakeStoreScope scope;
    // One table is reused for all four calls; the fake store closes it and clears its fields
    // before each answer.
    MemTable rows;
    TIAE1Helper::LoadDropDownRows(5, rows);
    TIAF1Helper::LoadDropDownRows(5, rows);
    TIAW1Helper::LoadDropDownRows(5, rows);
    TIAG1Helper::LoadDropDownRows(5, rows);
    std::vector<int> numbers;
    for (const auto& c : scope.store->calls) {
        numbers.push_back(c.sqlNumber);
        EXPECT_EQ(c.args, std::vector<Variant>{Variant(5)});
    }
    // Each helper opens its own statement, always with the institution id as the only argument.
    EXPECT_EQ(numbers, (std::vector<int>{2167, 2168, 2169, 2207}));
}

// --- insured visits

class VisitRows {
public:
    /// Rows of IAR1 as statements 2373/2441 answer: none, or one with these values.
    static void Fill(MemTable& rows, int registration, const std::string& card) {
        // NOTINHELPER is a column the helper does not have, so loading must skip it. Registration
        // 0 answers the columns with no row.
        rows.AddField("IAR01", FieldType::Integer);
        rows.AddField("VAA07", FieldType::Integer);
        rows.AddField("IAK04", FieldType::String, 64);
        rows.AddField("NOTINHELPER", FieldType::String, 10);
        rows.Open();
        if (registration == 0)
            return;
        rows.Append();
        rows.SetFieldValue("IAR01", registration);
        rows.SetFieldValue("VAA07", 900);
        rows.SetFieldValue("IAK04", card);
        rows.SetFieldValue("NOTINHELPER", "x");
        rows.Post();
    }
};

TEST(VisitHelper, LoadByVisitWithoutARowStartsEmpty) {
    FakeStoreScope scope;
    auto visit = TVXSIDataSet::Create<TIAR1Helper>();
    scope.store->rows = [](int, MemTable& rows) { VisitRows::Fill(rows, 8, "卡A"); };
    visit->LoadByVisit(900);
    EXPECT_EQ(visit->GetIAK04(), "卡A");
    EXPECT_EQ(scope.store->calls.back().sqlNumber, 2441);

    // Another visit without a registration: nothing of the first may stay behind.
    scope.store->rows = [](int, MemTable& rows) { VisitRows::Fill(rows, 0, ""); };
    visit->LoadByVisit(901);
    EXPECT_TRUE(visit->IsEmpty());
    EXPECT_EQ(visit->GetIAK04(), "");

    // A failing lookup leaves it empty too.
    scope.store->rows = [](int, MemTable& rows) { VisitRows::Fill(rows, 8, "卡A"); };
    visit->LoadByVisit(900);
    scope.store->failWith = "连接已断开";
    // The load empties the helper before the failing store call, so nothing of the earlier visit
    // 900 remains after the throw.
    EXPECT_THROW(visit->LoadByVisit(902), VxError);
    EXPECT_TRUE(visit->IsEmpty());
}

TEST(VisitHelper, LoadByRegistrationFillsTheCurrentRow) {
    FakeStoreScope scope;
    auto visit = TVXSIDataSet::Create<TIAR1Helper>();
    scope.store->rows = [](int, MemTable& rows) { VisitRows::Fill(rows, 8, "卡B"); };
    visit->LoadByRegistration(8);
    EXPECT_EQ(scope.store->calls.back().sqlNumber, 2373);
    EXPECT_EQ(visit->RecordCount(), 1);
    EXPECT_EQ(visit->GetIAR01(), 8);
    EXPECT_EQ(visit->GetVAA07(), 900);

    // An unknown id clears the columns the statement has, in the same row.
    scope.store->rows = [](int, MemTable& rows) { VisitRows::Fill(rows, 0, ""); };
    visit->SetIAR43("在职");
    visit->LoadByRegistration(9);
    EXPECT_EQ(visit->RecordCount(), 1);
    EXPECT_EQ(visit->GetIAR01(), 0);
    EXPECT_EQ(visit->GetIAK04(), "");
    EXPECT_EQ(visit->GetIAR43(), "在职") << "columns the statement lacks stay";
}

TEST(VisitHelper, SaveClearsMemoSendsTheDocumentAndTakesTheReturnedId) {
    FakeStoreScope scope;
    scope.store->rows = [](int, MemTable& rows) {
        rows.AddField("IAR01", FieldType::Integer);
        rows.Open();
        rows.Append();
        rows.SetFieldValue("IAR01", 77);
        rows.Post();
    };
    auto visit = TVXSIDataSet::Create<TIAR1Helper>();
    visit->SetIAA01(1);
    visit->SetValue("Memo", "临时");
    visit->SetIAR32(1);
    // Save returns the id from the result row and writes it into IAR01. Memo is cleared and left
    // out of the document, and the row ends in browse state.
    EXPECT_EQ(visit->Save(), 77);
    EXPECT_EQ(visit->GetIAR01(), 77);
    EXPECT_TRUE(visit->IsNullValue("Memo"));
    EXPECT_EQ(visit->Table().State(), TableState::Browse);
    const StoreCall& call = scope.store->calls.at(0);
    EXPECT_EQ(call.sqlNumber, 2194);
    // The id parameter goes as 0 because the record had no id before saving.
    EXPECT_EQ(call.Param("IAR01"), Variant(0));
    const std::string xml = XmlOf(call.Param("Document"));
    EXPECT_TRUE(Contains(xml, "<Root><IAR1><Ie RecordID=\"1\" IAA01=\"1\"")) << xml;
    EXPECT_FALSE(Contains(xml, "Memo")) << xml;
}

} // namespace
} // namespace vx::test
