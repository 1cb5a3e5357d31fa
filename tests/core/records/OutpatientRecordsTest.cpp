// The outpatient exchange records: their document forms, the setters, the checkout's bill list
// and the registration loaded by SetVAC01.
#include "core/records/FakeRecordServices.h"
#include "core/records/RecordText.h"
#include "core/tables/FakeTableStore.h"

#include "errors/VxError.h"
#include "records/TOutCheckoutParam.h"
#include "records/TOutRefundParam.h"
#include "records/TOutptRegParam.h"
#include "records/TPersonalInfo.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

TEST(OutpatientRecordsTest, FieldListsAndPathsAreTheDocumentForms) {
    struct Case {
        std::unique_ptr<TVXSIDataSet> record;
        const char* path;
        const char* fields;
    };
    Case cases[] = {
        {TVXSIDataSet::Create<TPersonalInfo>(), "/Root/PersonInfo",
         "Location:3 PtName:1:64 Sex:3 BirthDay:11 Age:3 IDNumber:1:20 Folk:1:34 Address:1:128 "
         "PtType:1:50 ownPay:3 PtPayType:1:50 UpdateFlag:3 "},
        {TVXSIDataSet::Create<TOutptRegParam>(), "/Root/RegInfo",
         "VAA01:3 VAA03:1:20 VAC01:3 VAC02:1:20 VAA05:1:64 BDP02:1:50 ABW01:1:1 VAA10:3 VAA12:11 "
         "AAU01:1:1 VAA15:1:20 BCK02A:1:10 BCK03A:1:64 BCE01A:3 BCE02A:1:20 BCE03A:1:20 "
         "BillNo:1:20 VAC19:1:64 VAC20:1:20 VAA35:1:13 VAC21:1:32 VAC23:1:64 VAC24:1:20 VAC36:11 "
         "VAC74:1:20 VAC75:1:64 VAC76:1:1 VAC77:1:20 VAC78:11 AloneCall:3 "},
        {TVXSIDataSet::Create<TOutCheckoutParam>(), "/Root/CheckoutInfo",
         "VAA01:3 VAA03:1:20 VAC01:3 VAC02:1:20 VAA05:1:64 BDP02:1:50 BCK01B:3 BCK02B:1:10 "
         "BCK03B:1:64 BCE01A:3 BCE02A:1:20 BCE03A:1:20 BillMode:3 StartBillNo:1:128 "
         "StartReceiptNo:1:128 BillNoCount:3 VAC74:1:20 PartialRefund:3 AloneCall:3 "
         "Cli_Location:3 "},
        {TVXSIDataSet::Create<TOutRefundParam>(), "/Root/RefundInfo",
         "VAA01:3 VAA03:1:20 VAC01:3 VAC02:1:20 VAA05:1:64 BCK01B:3 BCK02B:1:10 BCK03B:1:64 "
         "BCE01A:3 BCE02A:1:20 BCE03A:1:20 VAK01:3 BDP02:1:50 VAC74:1:20 PartialRefund:3 "
         "AloneCall:3 Cli_Location:3 "},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.record->XmlPath(), c.path);
        EXPECT_EQ(FieldList(*c.record), c.fields) << c.path;
    }
}

TEST(OutpatientRecordsTest, APersonRecordAlwaysHoldsItsOneRow) {
    auto person = TVXSIDataSet::Create<TPersonalInfo>();
    // A person record already has its one row at creation, and the setters fill that row without
    // adding another.
    EXPECT_EQ(Text(*person), "<Root><PersonInfo><Ie RecordID=\"1\"/></PersonInfo></Root>");
    person->SetLocation(1);
    person->SetPtName("王建国");
    person->SetIDNumber("310104196505123614");
    person->SetPtType("城镇职工医保");
    EXPECT_EQ(person->RecordCount(), 1);
    EXPECT_EQ(Text(*person),
              "<Root><PersonInfo><Ie RecordID=\"1\" Location=\"1\" PtName=\"王建国\" "
              "IDNumber=\"310104196505123614\" PtType=\"城镇职工医保\"/></PersonInfo></Root>");
}

TEST(OutpatientRecordsTest, RecordsFilledOnlyThroughSettersWriteOneRow) {
    auto refund = TVXSIDataSet::Create<TOutRefundParam>();
    refund->SetVAK01(0);
    refund->SetVAA05("王建国");
    refund->SetAloneCall(1);
    // Zero is written (VAK01="0"); the setters create the single row and write it in field-list
    // order.
    EXPECT_EQ(Text(*refund), "<Root><RefundInfo><Ie RecordID=\"1\" VAA05=\"王建国\" VAK01=\"0\" "
                             "AloneCall=\"1\"/></RefundInfo></Root>");

    auto registration = TVXSIDataSet::Create<TOutptRegParam>();
    registration->SetVAA01(15);
    registration->SetVAC01Value(6);
    EXPECT_EQ(registration->RecordCount(), 1);
    EXPECT_EQ(registration->VAC01(), 6);

    // An edit the caller started stays open for more values.
    auto checkout = TVXSIDataSet::Create<TOutCheckoutParam>();
    // When the caller opened the row, the setter leaves it in Insert for further values, and the
    // caller's Post completes it.
    checkout->Append();
    checkout->SetBillMode(1);
    EXPECT_EQ(checkout->Table().State(), TableState::Insert);
    checkout->Post();
    EXPECT_EQ(checkout->RecordCount(), 1);
}

TEST(OutpatientRecordsTest, TheBillListTravelsBesideTheRow) {
    auto checkout = TVXSIDataSet::Create<TOutCheckoutParam>();
    checkout->SetVAC01(6);
    EXPECT_EQ(Text(*checkout), "<Root><CheckoutInfo><Ie RecordID=\"1\" VAC01=\"6\"/>"
                               "</CheckoutInfo></Root>")
        << "no VAIList for an empty list";
    // The bill list is a plain member written as VAIList after the row inside CheckoutInfo; an
    // empty list writes no VAIList node.
    checkout->VAIList = {63, 64};
    const std::string written = Text(*checkout);
    EXPECT_EQ(written, "<Root><CheckoutInfo><Ie RecordID=\"1\" VAC01=\"6\"/><VAIList><VAI01>63"
                       "</VAI01><VAI01>64</VAI01></VAIList></CheckoutInfo></Root>");

    auto answer = TVXSIDataSet::Create<TOutCheckoutParam>();
    // Reading replaces the earlier list {1} rather than adding to it.
    answer->VAIList = {1};
    answer->ReadXMLText(written, "");
    EXPECT_EQ(answer->VAIList, (std::vector<int>{63, 64}));
    EXPECT_EQ(answer->RecordCount(), 1) << "the bill list is no row";
    EXPECT_EQ(answer->FieldByName("VAC01").AsInteger(), 6);

    // A document without VAIList leaves the list empty.
    answer->ReadXMLText("<Root><CheckoutInfo><Ie VAC01=\"7\"/></CheckoutInfo></Root>", "");
    EXPECT_TRUE(answer->VAIList.empty());
}

TEST(OutpatientRecordsTest, ABadCheckoutAnswerFailsAndLeavesTheRecordEmpty) {
    struct Case {
        const char* document;
        const char* message;
    };
    const Case cases[] = {
        {"<Root><PayInfo/></Root>",
         "解析XML数据失败，类(TOutCheckoutParam)提取结点(/Root/CheckoutInfo)出错"},
        {"<Root><CheckoutInfo><Ie VAC01=\"7\"/><VAIList><VAI01>6x</VAI01></VAIList>"
         "</CheckoutInfo></Root>",
         "结算单据列表第1项不是有效的单据ID: 6x"},
    };
    for (const Case& c : cases) {
        auto checkout = TVXSIDataSet::Create<TOutCheckoutParam>();
        checkout->SetVAC01(1);
        checkout->VAIList = {1};
        try {
            checkout->ReadXMLText(c.document, "");
            ADD_FAILURE() << c.document;
        } catch (const VxError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        // After either failure the earlier VAC01 row and bill list are both gone.
        EXPECT_TRUE(checkout->IsEmpty());
        EXPECT_TRUE(checkout->VAIList.empty());
    }
}

/// A registration statement answering for visit 6; `withOptional` adds the newer columns.
void RegistrationRows(MemTable& rows, bool withOptional, bool withRow = true) {
    rows.AddField("VAA01", FieldType::Integer);
    for (const char* name :
         {"VAA03", "VAC02", "VAA05", "BDP02", "ABW01", "AAU01", "VAA15", "BCK02A", "BCK03A"})
        rows.AddField(name, FieldType::String, 64);
    rows.AddField("VAA10", FieldType::Integer);
    rows.AddField("VAA12", FieldType::DateTime);
    rows.AddField("BCE03A", FieldType::String, 20);
    if (withOptional)
        rows.AddField("VAC19", FieldType::String, 64);
    rows.Open();
    if (!withRow)
        return;
    rows.Append();
    rows.SetFieldValue("VAA01", 15);
    rows.SetFieldValue("VAA05", "王建国");
    rows.SetFieldValue("VAA12", DateTime::FromParts(1965, 5, 12));
    rows.SetFieldValue("BCE03A", "胡杰华");
    if (withOptional)
        rows.SetFieldValue("VAC19", "复诊");
    rows.Post();
}

TEST(OutpatientRecordsTest, SetVAC01LoadsTheRegistrationByTheDatabasesStatement) {
    FakeStoreScope store;
    FakeServicesScope services;
    bool optional = true;
    // `optional` is captured by reference, so changing it later reshapes the following answers.
    store.store->rows = [&](int, MemTable& rows) { RegistrationRows(rows, optional); };
    auto registration = TVXSIDataSet::Create<TOutptRegParam>();

    // Unlike SetVAE01 on an empty record, 0 leaves one row holding VAC01 0, and nothing is
    // queried.
    registration->SetVAC01(0);
    EXPECT_EQ(registration->RecordCount(), 1);
    EXPECT_EQ(registration->VAC01(), 0);
    EXPECT_TRUE(store.store->calls.empty()) << "0 loads nothing";

    registration->SetVAC01(6);
    ASSERT_EQ(store.store->calls.size(), 1u);
    // With the default version answer the registration is loaded by statement 2467 with the id as
    // its only argument.
    EXPECT_EQ(store.store->calls[0].sqlNumber, 2467);
    EXPECT_EQ(store.store->calls[0].args, std::vector<Variant>{Variant(6)});
    EXPECT_EQ(services.services->versionsAsked, std::vector<std::string>{"2.19.6"});
    EXPECT_EQ(registration->FieldByName("VAA05").AsString(), "王建国");
    EXPECT_EQ(registration->FieldByName("VAC19").AsString(), "复诊");
    EXPECT_EQ(registration->FieldByName("BCE03A").AsString(), "胡杰华");
    EXPECT_EQ(registration->Table().State(), TableState::Browse);

    // An older database: statement 2282, which has no VAC19; the earlier value goes.
    services.services->versionComparison = -1;
    optional = false;
    registration->SetVAC01(6);
    ASSERT_EQ(store.store->calls.size(), 2u) << "the same id loads again";
    EXPECT_EQ(store.store->calls[1].sqlNumber, 2282);
    EXPECT_TRUE(registration->FieldByName("VAC19").IsNull());
    EXPECT_EQ(registration->RecordCount(), 1);
}

TEST(OutpatientRecordsTest, ARegistrationThatCannotLoadKeepsWhatItHad) {
    FakeStoreScope store;
    FakeServicesScope services;
    auto registration = TVXSIDataSet::Create<TOutptRegParam>();
    // A hand-set value, used to see what each later load leaves in place.
    registration->SetVAA05("手工");

    store.store->rows = [](int, MemTable& rows) { RegistrationRows(rows, true, false); };
    // An answer without a row still sets VAC01 to 9 but copies nothing over the other fields.
    registration->SetVAC01(9);
    EXPECT_EQ(registration->VAC01(), 9);
    EXPECT_EQ(registration->FieldByName("VAA05").AsString(), "手工") << "no row copies nothing";

    // An answer with only VAA01 lacks the required columns, so the load throws.
    store.store->rows = [](int, MemTable& rows) {
        rows.AddField("VAA01", FieldType::Integer);
        rows.Open();
    };
    EXPECT_THROW(registration->SetVAC01(9), VxError) << "required columns are missing";
    store.store->failWith = "数据库连接中断";
    EXPECT_THROW(registration->SetVAC01(9), VxError);
    // After the missing-column failure and the store failure, the table is back in Browse and the
    // hand-set VAA05 is unchanged.
    EXPECT_EQ(registration->Table().State(), TableState::Browse);
    EXPECT_EQ(registration->FieldByName("VAA05").AsString(), "手工");
}

} // namespace
} // namespace vx::test
