// The inpatient exchange records: field lists and document orders, the stay loaded by SetVAE01
// (and what a failed or a different load must never leave behind), the budget, the insurance
// registration reload and the upload lock.
#include "core/records/FakeRecordServices.h"
#include "core/records/RecordText.h"
#include "core/tables/FakeTableStore.h"

#include "errors/VxError.h"
#include "records/TInptCheckoutParam.h"
#include "records/TInptDiagnose.h"
#include "records/TInptRefundParam.h"
#include "records/TInptRegInfo.h"
#include "records/TInptUploadFeeItemMutex.h"
#include "tables/TIAR1Helper.h"

#include <gtest/gtest.h>

#include <map>

namespace vx::test {
namespace {

// The columns every stay answer must carry. The failure test drops ABO01 from this list and
// expects SetVAE01 to throw VxError with "字段名称 ABO01 不存在.".
const std::vector<std::string> kRequired = {
    "VAA01",  "VAA04",    "VAA05",     "BDP02",        "ABW01",      "VAA10",      "VAA12",
    "AAU01",  "VAA15",    "VAE02",     "VAE11",        "VAE19",      "ABO01",      "VAE15",
    "WardID", "WardCode", "WardName",  "InpDeptID",    "InDeptCode", "InDeptName", "BedNo",
    "VAE26",  "VAE27",    "OutDoctor", "InDoctorCode", "InDoctor",   "VAE83",      "VAE44",
    "VAE58",  "VAE62",    "VAE63",     "VAE64"};
// Columns that SetVAE01 copies only when the statement's answer has them.
// EachOptionalColumnIsCopiedByItsOwnName offers them one at a time and expects every other one to
// stay null.
const std::vector<std::string> kOptional = {
    "VAE68",          "VAE71",      "VAE72",      "VBM04",         "VBM05",
    "InWardID",       "InWardCode", "InWardName", "InpDeptID_New", "InDeptCode_New",
    "InDeptName_New", "BCQ04A",     "ABR01",      "ABV01",         "ACK01",
    "VAE94",          "VAE95",      "VAE96",      "VAE97",         "VAE98"};
// Columns that the stay statement never answers; FillPerStay fills them after a load. They must
// survive a reload of the same stay, survive a failed load and be cleared when a different stay
// loads.
const std::vector<std::string> kPerStay = {"VBM08", "VBM09", "VBM10", "VBM15", "VBM16",
                                           "VBM17", "VBM18", "VBM19", "AAZ02", "AloneCall"};

// One fixed value per field type, used both to fill answer rows and as the expected value, so a
// copied field equals Sample(its type). A string gets "1" and a currency gets 5, which is why the
// budget parameters read "VBM08:7:0=5" and "VBM19:1:2048=1".
Variant Sample(FieldType type) {
    switch (type) {
    case FieldType::Integer:
        return Variant(7);
    case FieldType::Currency:
        return Variant(Currency::FromInt(5));
    case FieldType::DateTime:
        return Variant(DateTime::FromParts(2026, 12, 1, 9, 30));
    default:
        return Variant("1");
    }
}

/// A registration statement's answer with `columns` (typed as the record's fields); one row
/// for the stay unless `patient` is empty.
void StayRows(MemTable& rows, const std::vector<std::string>& columns, const std::string& patient) {
    // Types and sizes come from a fresh registration record, so each answer column has the same
    // shape as the field it is copied into.
    const auto shape = TVXSIDataSet::Create<TInptRegInfo>();
    for (const std::string& name : columns) {
        const Field& field = shape->FieldByName(name);
        rows.AddField(name, field.Type(), field.Size());
    }
    rows.Open();
    // With no patient the answer is an open table with its columns and no row; the fixture answers
    // this way for an id not in `patients`, such as 9.
    if (patient.empty())
        return;
    rows.Append();
    for (const std::string& name : columns)
        rows.SetFieldValue(name, Sample(shape->FieldByName(name).Type()));
    // VAA05 carries the patient's name instead of the sample value, so a test can tell which stay
    // was copied; it is skipped when the caller left VAA05 out of `columns`.
    if (rows.FindField("VAA05"))
        rows.SetFieldValue("VAA05", patient);
    rows.Post();
}

// Plain concatenation, a first and then b, with no removal of duplicates.
std::vector<std::string> Joined(const std::vector<std::string>& a,
                                const std::vector<std::string>& b) {
    std::vector<std::string> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

/// Fills the stay-only columns as a driver's pre-checkout answer and the window would.
void FillPerStay(TInptRegInfo& registration) {
    // Edit and Post around the writes leave the record in Browse with the per-stay values posted,
    // as a real answer would leave them.
    registration.Edit();
    for (const std::string& name : kPerStay)
        registration.SetFieldValue(name, Sample(registration.FieldByName(name).Type()));
    registration.Post();
}

class InpatientRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stay id is read from the first argument of the latest recorded call, so this relies
        // on the fake recording a call before it asks for the rows.
        store.store->rows = [this](int sqlNumber, MemTable& rows) {
            const int id = store.store->calls.back().args.at(0).AsInt();
            // Only the insurance statement gets insurance rows. Every other statement gets stay
            // rows shaped by the `columns` member, which tests reassign to narrow the answer.
            if (sqlNumber == TInptRegInfo::InsuranceRegistrationSql) {
                InsuranceRows(rows, id);
                return;
            }
            const auto found = patients.find(id);
            StayRows(rows, columns, found == patients.end() ? std::string() : found->second);
        };
    }

    // For a known id the row holds IAR01 = id * 100 and IAK05 = "BX" + id; stay 6 gives 600 and
    // "BX6", as checked in the insurance test. An unknown id, including 0, gives an empty table.
    void InsuranceRows(MemTable& rows, int id) {
        rows.AddField("IAR01", FieldType::Integer);
        rows.AddField("IAK05", FieldType::String, 50);
        rows.AddField("IAR32", FieldType::Integer);
        rows.Open();
        if (!patients.count(id))
            return;
        rows.Append();
        rows.SetFieldValue("IAR01", id * 100);
        rows.SetFieldValue("IAK05", "BX" + std::to_string(id));
        rows.SetFieldValue("IAR32", 1);
        rows.Post();
    }

    // Each call is rendered as "statement(first argument)", for example "2468(6)". A call without
    // arguments would make at(0) throw.
    std::vector<std::string> StatementsRun() const {
        std::vector<std::string> run;
        for (const StoreCall& call : store.store->calls)
            run.push_back(std::to_string(call.sqlNumber) + "(" + call.args.at(0).AsText() + ")");
        return run;
    }

    FakeStoreScope store;
    FakeServicesScope services;
    // Known stays by id; tests add more, such as 8 and the ids from 101 upward.
    std::map<int, std::string> patients = {{6, "王建国"}, {7, "李秀英"}};
    // Full column set by default; loops reset it because some cases narrow it.
    std::vector<std::string> columns = Joined(kRequired, kOptional);
};

TEST(InpatientRecordsFormTest, FieldListsAndPathsAreTheDocumentForms) {
    // A services scope is needed here because creating the checkout record writes to moduleLog, as
    // checked below.
    FakeServicesScope services;
    struct Case {
        std::unique_ptr<TVXSIDataSet> record;
        const char* path;
        const char* fields;
    };
    Case cases[] = {
        {TVXSIDataSet::Create<TInptRegInfo>(), "/Root/RegInfo",
         "VAE01:3 VAA01:3 VAA04:1:20 VAA05:1:64 BDP02:1:50 ABW01:1:1 VAA10:3 VAA12:11 AAU01:1:1 "
         "VAA15:1:20 VAE02:1:20 VAE11:11 ABO01:1:3 VAE15:1:64 WardID:3 WardCode:1:10 "
         "WardName:1:64 InpDeptID:3 InDeptCode:1:10 InDeptName:1:64 BedNo:1:20 VAE26:11 VAE27:3 "
         "OutDoctor:1:64 InDoctorCode:1:20 InDoctor:1:64 VAE83:1:255 VAE44:3 VAE58:1:6 "
         "VAE62:1:64 VAE63:1:20 VAE64:1:13 VAE68:1:20 VAE71:1:20 VAE72:1:16 VBM04:7 VBM05:7 "
         "VAE19:3 VBM08:7 VBM09:7 VBM10:7 InWardID:3 InWardCode:1:10 InWardName:1:64 "
         "InpDeptID_New:3 InDeptCode_New:1:10 InDeptName_New:1:64 BCQ04A:1:20 ABR01:1:2 "
         "ABV01:1:2 ACK01:1:2 AAZ02:1:32 VAE94:1:20 VAE95:1:64 VAE96:1:1 VAE97:11 VAE98:1:20 "
         "AloneCall:3 VBM15:7 VBM16:7 VBM17:7 VBM18:7 VBM19:1:2048 "},
        {TVXSIDataSet::Create<TInptCheckoutParam>(), "/Root/CheckoutInfo",
         "IAS37_Amount:7 IAS38_Amount:7 IAS39_Amount:7 SettleAmount:7 SettleCount:3 "
         "MidCheckout:3 CheckoutDate:11 StartBillNo:1:128 StartReceiptNo:1:128 AloneCall:3 "
         "VBL13:7 VBL14:1:128 VBL15:1:32 "},
        {TVXSIDataSet::Create<TInptRefundParam>(), "/Root/RefundInfo",
         "IAS01:3 IAS11:1:50 IAS12:1:50 "},
        {TVXSIDataSet::Create<TInptDiagnose>(), "/Root/Data",
         "BAK01:3 BAK02:1:32 BAK05:1:128 BAF01:1:4 VAO11:3 VAO06:3 ABX01:1:4 VAO24:3 VAO25:3 "
         "ACF01:3 VAO10:3 VAO15:1:128 VAO01:3 VAO19:11 VAO26:1:128 IAD01:3 IAD03:1:32 "
         "IAD04:1:64 ABBRP:1:10 ABBRW:1:10 IAD07:1:128 BAK02B:1:32 IAD09:1:4 ENABL:3 IAD11:7 "
         "ABW01:1:1 IAD13:11 IAD14:11 IAD15:1:128 IAD16:1:128 IAD17:1:128 IAD18:1:128 IAD19:3 "
         "IS_CAM:5 BAK24:1:32 BAK26:1:128 "},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.record->XmlPath(), c.path);
        EXPECT_EQ(FieldList(*c.record), c.fields) << c.path;
        // Every record is already active right after Create, before any row exists.
        EXPECT_TRUE(c.record->Active()) << c.path;
    }
    // Only the checkout record logs its creation, and the count 13 matches the thirteen fields in
    // its list.
    EXPECT_EQ(services.services->moduleLog,
              std::vector<std::string>{"TInptCheckoutParam创建表结束 FieldCount=13"});

    auto registration = TVXSIDataSet::Create<TInptRegInfo>();
    // The registration owns a diagnoses table of its own that stays closed until a caller
    // activates it.
    EXPECT_FALSE(registration->Diagnoses().Active()) << "the owned diagnoses start closed";
    // A registration without rows writes an empty RegInfo node, and nothing of the diagnoses
    // appears in its text.
    EXPECT_EQ(Text(*registration), "<Root><RegInfo/></Root>") << "diagnoses are not written";
}

TEST(InpatientRecordsFormTest, CheckoutAndRefundWriteTheirTwoRecordsInTheirOwnOrder) {
    auto checkout = TVXSIDataSet::Create<TInptCheckoutParam>();
    checkout->RegInfo().SetAloneCall(1);
    checkout->SetMidCheckout(true);
    checkout->SetSettleCount(2);
    // The checkout writes RegInfo before CheckoutInfo. Each setter on an empty record creates row
    // 1, and only fields that were set are written. They appear in field-list order rather than
    // setter order (SettleCount before MidCheckout), and true is written as "1".
    EXPECT_EQ(Text(*checkout), "<Root><RegInfo><Ie RecordID=\"1\" AloneCall=\"1\"/></RegInfo>"
                               "<CheckoutInfo><Ie RecordID=\"1\" SettleCount=\"2\" "
                               "MidCheckout=\"1\"/></CheckoutInfo></Root>");
    checkout->SetMidCheckout(false);
    // Clearing MidCheckout stores 0 rather than null.
    EXPECT_EQ(checkout->FieldByName("MidCheckout").AsInteger(), 0);

    auto refund = TVXSIDataSet::Create<TInptRefundParam>();
    refund->SetIAS01(31);
    refund->SetIAS12("JS0031");
    refund->RegInfo().SetAloneCall(1);
    // The refund writes the opposite order: RefundInfo first, then RegInfo.
    EXPECT_EQ(Text(*refund), "<Root><RefundInfo><Ie RecordID=\"1\" IAS01=\"31\" IAS12=\"JS0031\"/>"
                             "</RefundInfo><RegInfo><Ie RecordID=\"1\" AloneCall=\"1\"/></RegInfo>"
                             "</Root>");
}

TEST(InpatientRecordsFormTest, ReadingRestoresBothRecordsWhateverTheNodeOrder) {
    const std::string regInfo =
        "<RegInfo><Ie VAE01=\"6\" VAA05=\"王建国\" VBM08=\"120.5\"/></RegInfo>";
    const std::string checkoutInfo =
        "<CheckoutInfo><Ie IAS37_Amount=\"426.25\" IAS39_Amount=\"300\"/></CheckoutInfo>";
    const std::string refundInfo = "<RefundInfo><Ie IAS01=\"31\" IAS12=\"JS0031\"/></RefundInfo>";
    // Both node orders are read, so reading finds each record's node by name and not by position.
    for (const bool regFirst : {true, false}) {
        auto checkout = TVXSIDataSet::Create<TInptCheckoutParam>();
        checkout->ReadXMLText(
            "<Root>" + (regFirst ? regInfo + checkoutInfo : checkoutInfo + regInfo) + "</Root>",
            "");
        EXPECT_EQ(checkout->RegInfo().VAE01(), 6);
        EXPECT_EQ(checkout->RegInfo().VBM08(), *Currency::Parse("120.5"));
        EXPECT_EQ(checkout->IAS37_Amount(), *Currency::Parse("426.25"));
        EXPECT_EQ(checkout->IAS39_Amount(), Currency::FromInt(300));

        auto refund = TVXSIDataSet::Create<TInptRefundParam>();
        refund->ReadXMLText(
            "<Root>" + (regFirst ? regInfo + refundInfo : refundInfo + regInfo) + "</Root>", "");
        EXPECT_EQ(refund->RegInfo().FieldByName("VAA05").AsString(), "王建国");
        EXPECT_EQ(refund->FieldByName("IAS12").AsString(), "JS0031");
    }
}

TEST_F(InpatientRecordsTest, SetVAE01LoadsTheStayByTheDatabasesStatementAndLogsEachStep) {
    auto registration = TVXSIDataSet::Create<TInptRegInfo>();
    // Setting 0 on an empty record runs no statement and leaves the record without rows.
    registration->SetVAE01(0);
    EXPECT_TRUE(registration->IsEmpty()) << "an empty record holds stay 0 already";
    EXPECT_TRUE(store.store->calls.empty());

    // A posted diagnosis row, so the test can see that a load closes and empties the diagnoses.
    registration->Diagnoses().SetActive(true);
    registration->Diagnoses().Append();
    registration->Diagnoses().Post();
    registration->SetVAE01(6);
    // With the default version answer the stay is loaded by statement 2468, after version "2.19.6"
    // is asked about exactly once.
    EXPECT_EQ(StatementsRun(), std::vector<std::string>{"2468(6)"});
    EXPECT_EQ(services.services->versionsAsked, std::vector<std::string>{"2.19.6"});
    EXPECT_EQ(registration->VAE01(), 6);
    EXPECT_EQ(registration->FieldByName("VAA05").AsString(), "王建国");
    EXPECT_EQ(registration->Table().State(), TableState::Browse);
    EXPECT_FALSE(registration->Diagnoses().Active());
    registration->Diagnoses().SetActive(true);
    EXPECT_TRUE(registration->Diagnoses().IsEmpty()) << "the diagnoses are emptied";
    std::vector<std::string> expected;
    for (const char* step : {"InptRegInfo1", "InptRegInfo2", "InptRegInfo3", "InptRegInfo4"})
        expected.push_back(std::string("0|加载InptRegInfo|InptRegInfo.VAE01=6|") + step);
    EXPECT_EQ(services.services->hostLog, expected);

    registration->SetVAE01(6);
    // Unlike SetVAC01 on the outpatient record, setting the stay already held does not query
    // again.
    EXPECT_EQ(store.store->calls.size(), 1u) << "the same stay is not queried again";

    // When the database compares as older than the version asked, the stay is loaded by statement
    // 2239 instead.
    services.services->versionComparison = -1;
    registration->SetVAE01(7);
    EXPECT_EQ(StatementsRun(), (std::vector<std::string>{"2468(6)", "2239(7)"}));
    EXPECT_EQ(registration->FieldByName("VAA05").AsString(), "李秀英");
}

TEST_F(InpatientRecordsTest, AStayThatCannotLoadLeavesTheRecordOnTheStayItHeld) {
    struct Case {
        const char* what;
        int id;
        std::vector<std::string> columns;
        const char* failWith;
        const char* message;
    };
    std::vector<std::string> withoutAbo = Joined(kRequired, kOptional);
    // std::erase removes every ABO01 entry, so this answer lacks one required column while keeping
    // all the others.
    std::erase(withoutAbo, "ABO01");
    // An empty failWith means the store does not fail. An unknown stay answers with no row, and
    // the store's own message reaches the caller unchanged.
    const Case cases[] = {
        {"an unknown stay", 9, Joined(kRequired, kOptional), "", "无效的住院就诊ID，VAE01=9"},
        {"a statement without a required column", 7, withoutAbo, "", "字段名称 ABO01 不存在."},
        {"a database error", 7, Joined(kRequired, kOptional), "数据库连接中断", "数据库连接中断"},
    };
    for (const Case& c : cases) {
        // Each case runs once from a record holding stay 6 with its per-stay values, and once from
        // an empty record.
        for (const bool held : {true, false}) {
            // Columns and failure are reset before the setup load, because the previous iteration
            // left them set to the failing case.
            columns = Joined(kRequired, kOptional);
            store.store->failWith.clear();
            auto registration = TVXSIDataSet::Create<TInptRegInfo>();
            if (held) {
                registration->SetVAE01(6);
                FillPerStay(*registration);
            }
            columns = c.columns;
            store.store->failWith = c.failWith;
            try {
                registration->SetVAE01(c.id);
                // Reached only if the failing load did not throw.
                ADD_FAILURE() << c.what;
            } catch (const VxError& error) {
                EXPECT_EQ(std::string(error.what()), c.message) << c.what;
            }
            // Even after a failure the table is left in Browse, not in Edit or Insert.
            EXPECT_EQ(registration->Table().State(), TableState::Browse) << c.what;
            if (!held) {
                EXPECT_TRUE(registration->IsEmpty()) << c.what;
                continue;
            }
            EXPECT_EQ(registration->VAE01(), 6) << c.what;
            EXPECT_EQ(registration->FieldByName("VAA05").AsString(), "王建国") << c.what;
            // VBM08 still holds the 5 from FillPerStay, so a failed load clears nothing of the
            // stay it held.
            EXPECT_EQ(registration->VBM08(), Currency::FromInt(5)) << c.what;
        }
    }
}

TEST_F(InpatientRecordsTest, EachOptionalColumnIsCopiedByItsOwnName) {
    auto registration = TVXSIDataSet::Create<TInptRegInfo>();
    // Each pass uses a fresh id (101, 102, …), because SetVAE01 skips the query for the id it
    // already holds.
    int stay = 100;
    for (const std::string& optional : kOptional) {
        columns = kRequired;
        columns.push_back(optional);
        patients[++stay] = "病人" + optional;
        registration->SetVAE01(stay);
        // The optional column loaded on the previous pass must be null now, so no value carries
        // over from an earlier answer that had it.
        for (const std::string& name : kOptional) {
            const Field& field = registration->FieldByName(name);
            if (name == optional)
                EXPECT_EQ(field.Value(), Sample(field.Type())) << name;
            else
                EXPECT_TRUE(field.IsNull()) << name << " while loading " << optional;
        }
    }
}

TEST_F(InpatientRecordsTest, AnotherStayDropsTheAmountsOfTheEarlierOne) {
    auto registration = TVXSIDataSet::Create<TInptRegInfo>();
    registration->SetVAE01(6);
    FillPerStay(*registration);

    // ReloadVAE01 queries again even for the stay already held, as the second "2468(6)" shows. It
    // keeps the per-stay values.
    registration->ReloadVAE01(6);
    EXPECT_EQ(StatementsRun(), (std::vector<std::string>{"2468(6)", "2468(6)"}));
    for (const std::string& name : kPerStay)
        EXPECT_FALSE(registration->FieldByName(name).IsNull()) << name << " belongs to stay 6";

    // A different stay clears every per-stay column.
    registration->SetVAE01(7);
    for (const std::string& name : kPerStay)
        EXPECT_TRUE(registration->FieldByName(name).IsNull()) << name << " travelled to stay 7";
    // A cleared currency reads as a default Currency and a cleared string reads as "".
    EXPECT_EQ(registration->VBM08(), Currency());
    EXPECT_EQ(registration->VBM19(), "");
}

TEST_F(InpatientRecordsTest, SaveBudgetSendsTheDetailAmountsOnlyWhereTheTableHasThem) {
    struct Case {
        bool hasDetail;
        const char* params;
    };
    const Case cases[] = {
        {true, "VAE01:3:0=6 VBM08:7:0=5 VBM09:7:0=5 VBM10:7:0=5 VBM15:7:0=5 VBM16:7:0=5 "
               "VBM17:7:0=5 VBM18:7:0=5 VBM19:1:2048=1 "},
        {false, "VAE01:3:0=6 VBM08:7:0=5 VBM09:7:0=5 VBM10:7:0=5 "},
    };
    for (const Case& c : cases) {
        auto registration = TVXSIDataSet::Create<TInptRegInfo>();
        registration->SetVAE01(6);
        FillPerStay(*registration);
        // The calls and column questions made by the setup load are dropped, so only the save is
        // counted.
        store.store->calls.clear();
        services.services->columnsAsked.clear();
        services.services->hasColumn = c.hasDetail;
        registration->SaveBudget();
        // SaveBudget asks about VBM2.VBM15 exactly once, whatever the answer.
        EXPECT_EQ(services.services->columnsAsked, std::vector<std::string>{"VBM2.VBM15"});
        ASSERT_EQ(store.store->calls.size(), 1u);
        const StoreCall& call = store.store->calls[0];
        EXPECT_EQ(call.kind, "named");
        EXPECT_EQ(call.sqlNumber, 2375);
        std::string params;
        for (const core::TStoreParam& p : call.params)
            params += p.name + ":" + std::to_string(int(p.type)) + ":" + std::to_string(p.size) +
                      "=" + p.value.AsText() + " ";
        EXPECT_EQ(params, c.params);
    }
}

TEST_F(InpatientRecordsTest, LoadWithInsuranceRegistrationReloadsTheStayAndFillsItsRecord) {
    auto registration = TVXSIDataSet::Create<TInptRegInfo>();
    auto insurance = TVXSIDataSet::Create<TIAR1Helper>();
    registration->SetVAE01(6);
    TInptRegInfo::LoadWithInsuranceRegistration(6, *registration, *insurance);
    // The stay is loaded again even though the record already holds it, and then the insurance
    // statement runs for the same id.
    EXPECT_EQ(StatementsRun(), (std::vector<std::string>{"2468(6)", "2468(6)", "2229(6)"}));
    EXPECT_EQ(registration->VAE01(), 6);
    EXPECT_EQ(insurance->GetIAR01(), 600);
    EXPECT_EQ(insurance->GetIAK05(), "BX6");
    EXPECT_EQ(insurance->Table().State(), TableState::Browse);

    // A stay without an insurance registration leaves the record as it was.
    patients[8] = "赵丽";
    auto other = TVXSIDataSet::Create<TInptRegInfo>();
    // The earlier callback is copied into the lambda before `rows` is replaced, so delegating to
    // it does not call the new lambda itself. The insurance statement is answered as for id 0,
    // which has no row.
    store.store->rows = [this, inner = store.store->rows](int sqlNumber, MemTable& rows) {
        if (sqlNumber == TInptRegInfo::InsuranceRegistrationSql) {
            InsuranceRows(rows, 0);
            return;
        }
        inner(sqlNumber, rows);
    };
    TInptRegInfo::LoadWithInsuranceRegistration(8, *other, *insurance);
    EXPECT_EQ(other->FieldByName("VAA05").AsString(), "赵丽");
    // The insurance record keeps the values from stay 6, while the new stay itself loads.
    EXPECT_EQ(insurance->GetIAR01(), 600);
}

TEST_F(InpatientRecordsTest, UnlockReleasesTheInstitutionsLockOnTheStay) {
    TInptUploadFeeItemMutex lock(3, 6);
    // Constructing the lock runs nothing. Unlock runs one execute of statement 2383 with the two
    // constructor values in their order.
    lock.Unlock();
    ASSERT_EQ(store.store->calls.size(), 1u);
    EXPECT_EQ(store.store->calls[0].kind, "execute");
    EXPECT_EQ(store.store->calls[0].sqlNumber, 2383);
    EXPECT_EQ(store.store->calls[0].args, (std::vector<Variant>{Variant(3), Variant(6)}));
}

} // namespace
} // namespace vx::test
