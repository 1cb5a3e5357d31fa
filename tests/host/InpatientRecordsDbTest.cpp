// The inpatient records against the repository's own statements on every backend: the stay of
// SetVAE01 (2239/2468), the insurance registration of the stay (2229), the budget in both forms
// (2375 with VBM2 before and after its detail columns) and the release of the upload lock
// (2383).
#include "RepositoryStore.h"
#include "errors/VxError.h"
#include "records/TInptRegInfo.h"
#include "records/TInptUploadFeeItemMutex.h"
#include "tables/TIAR1Helper.h"

#include <gtest/gtest.h>

namespace vx::host::test {
namespace {

// Seeds two departments, one doctor, two patients and two stays. Stay 26 has no VAE26, has a
// budget row and has three IAR1 rows: 41 and 42 with ACF01 2, and 43 with ACF01 1. Stay 27 has
// VAE26 set and no budget row. Institution 1's upload list holds ",26,27," and institution 2's
// holds ",26,".
class InpatientRecordsDbTest : public RecordsDbTest {
protected:
    void SetUp() override {
        SetUpRecords(
            "insert into BCK1 (BCK01, BCK02, BCK03, BCK04) values (21, '0201', '心内科', 1), "
            "(22, '0202', '心内一病区', 2);"
            "insert into BCE1 (BCE01, BCE02, BCE03, BCK01) values (31, '0031', '陈志远', 21);"
            "insert into VAA1 (VAA01, VAA04, VAA05, ABW01, VAA10, VAA12, VAA15, BDP02) values "
            "(16, 'ZY000016', '李秀英', '2', 58, '1968-03-02 00:00:00', '310105196803021248', "
            "'城镇职工医保'), (17, 'ZY000017', '赵丽', '2', 40, '1986-07-09 00:00:00', null, "
            "'自费');"
            "insert into VAE1 (VAE01, VAA01, VAE02, VAE11, VAE26, VAE44, VAE68, VAE94, BCK01A, "
            "BCK01B, BCE01A, BCQ04B) values "
            "(26, 16, '1', '2026-12-01 10:00:00', null, 1, 'X68', 'Y94', 21, 22, 31, '12'), "
            "(27, 17, '1', '2026-11-20 15:30:00', '2026-12-10 09:00:00', 2, 'Z68', 'Z94', 21, "
            "22, 31, '15');"
            "insert into VBM2 (VAE01, VBM04, VBM05, VBM08) values (26, 1000, 200, 88);"
            "insert into IAR1 (IAR01, ACF01, VAA01, VAA07, IAA01, IAK05, IAR32) values "
            "(41, 2, 16, 26, 1, 'BX-OLD', 2), (42, 2, 16, 26, 1, 'BX26', 1), "
            "(43, 1, 16, 26, 1, 'BX-OUTPATIENT', 4);"
            "insert into IAJ1 (IAJ01, IAA01, IAJ03, IAJ04, IAJ05) values "
            "(51, 1, '住院费用上传', '当前正在上传费用的病人列表', ',26,27,'), "
            "(52, 2, '住院费用上传', '当前正在上传费用的病人列表', ',26,')");
    }

    /// Sets the amounts a pre-checkout answer brings.
    static void SetAmounts(TInptRegInfo& registration, const char* detail) {
        // Edit opens the current row and Post commits it. Each amount's text is its column name
        // after the first three characters plus ".5". So VBM08 gets "08.5", which parses to 8.5,
        // and VBM18 gets "18.5"; the tests compare the stored amount with the same text parsed.
        registration.Edit();
        for (const char* name : {"VBM08", "VBM09", "VBM10", "VBM15", "VBM16", "VBM17", "VBM18"})
            registration.FieldByName(name).SetAsString(std::string(name + 3) + ".5");
        registration.SetFieldValue("VBM19", detail);
        registration.Post();
    }

    // The column and the stay are pasted into the statement, so only the test's own column names
    // go through here.
    Variant Budget(int stay, const std::string& column) {
        return Scalar(Db(),
                      "select " + column + " from VBM2 where VAE01 = " + std::to_string(stay));
    }
};

// Stay 26 loads its patient, its admitting department through BCK01A (code "0201"), its ward
// through BCK01B ("心内一病区"), its doctor through BCE01A, its bed from BCQ04B and VBM04 from the
// budget row. VBM08 stays null although the budget row holds 88.
TEST_P(InpatientRecordsDbTest, TheStayComesFromTheStatementOfTheDatabasesVersion) {
    auto registration = TVXSIDataSet::Create<TInptRegInfo>();
    registration->SetVAE01(26);
    const auto text = [&](const char* name) { return registration->FieldByName(name).AsString(); };
    EXPECT_EQ(text("VAA04"), "ZY000016");
    EXPECT_EQ(text("VAA05"), "李秀英");
    EXPECT_EQ(registration->FieldByName("VAA12").AsDateTime(), DateTime::FromParts(1968, 3, 2));
    EXPECT_EQ(registration->FieldByName("VAE11").AsDateTime(),
              DateTime::FromParts(2026, 12, 1, 10, 0));
    EXPECT_EQ(text("WardName"), "心内一病区");
    EXPECT_EQ(text("InDeptCode"), "0201");
    EXPECT_EQ(text("InDoctor"), "陈志远");
    EXPECT_EQ(text("BedNo"), "12");
    EXPECT_TRUE(registration->FieldByName("OutDoctor").IsNull()) << "still in hospital";
    EXPECT_EQ(registration->FieldByName("VBM04").AsCurrency(), Currency::FromInt(1000));
    EXPECT_EQ(text("VAE94"), "Y94");
    EXPECT_EQ(text("InWardName"), "心内一病区");
    EXPECT_TRUE(registration->FieldByName("VBM08").IsNull())
        << "pre-checkout amounts are not loaded";

    // Stay 27's row has VAE94 "Z94", yet with the older statement VAE94 and InWardName come back
    // null: the fields follow the statement, not the table.
    store->version = -1; // the older statement has no VAE94..VAE98 and no ward at admission
    registration->SetVAE01(27);
    EXPECT_EQ(text("VAA05"), "赵丽");
    EXPECT_EQ(text("VAE68"), "Z68");
    EXPECT_EQ(text("OutDoctor"), "陈志远") << "discharged";
    EXPECT_TRUE(registration->FieldByName("VAE94").IsNull());
    EXPECT_TRUE(registration->FieldByName("InWardName").IsNull());
    EXPECT_TRUE(registration->FieldByName("VBM04").IsNull()) << "stay 27 has no budget row";

    // Stay 99 has no VAE1 row, so SetVAE01 throws VxError with the message checked here.
    // Afterwards VAE01 and the loaded fields still belong to stay 27.
    try {
        registration->SetVAE01(99);
        ADD_FAILURE() << "an unknown stay loads";
    } catch (const VxError& error) {
        EXPECT_EQ(std::string(error.what()), "无效的住院就诊ID，VAE01=99");
    }
    EXPECT_EQ(registration->VAE01(), 27);
    EXPECT_EQ(text("VAA05"), "赵丽");
}

// Stay 26 already has a budget row, so SaveBudget changes it: the amounts and VBM19 are written,
// while VBM04, which SetAmounts leaves alone, keeps 1000.
TEST_P(InpatientRecordsDbTest, SaveBudgetStoresTheDetailAmountsWhereTheTableHasThem) {
    auto registration = TVXSIDataSet::Create<TInptRegInfo>();
    registration->SetVAE01(26);
    SetAmounts(*registration, "统筹支付=1208.5");
    registration->SaveBudget();
    EXPECT_EQ(Budget(26, "VBM08").AsCurrency(), *Currency::Parse("08.5"));
    EXPECT_EQ(Budget(26, "VBM10").AsCurrency(), *Currency::Parse("10.5"));
    EXPECT_EQ(Budget(26, "VBM18").AsCurrency(), *Currency::Parse("18.5"));
    EXPECT_EQ(Budget(26, "VBM19").AsText(), "统筹支付=1208.5");
    EXPECT_EQ(Budget(26, "VBM04").AsCurrency(), Currency::FromInt(1000)) << "kept";

    // Stay 27 has no budget row, so the same call adds one.
    registration->SetVAE01(27);
    SetAmounts(*registration, "");
    registration->SaveBudget();
    EXPECT_EQ(Budget(27, "VBM15").AsCurrency(), *Currency::Parse("15.5")) << "a new row";

    // Amounts without a stay belong to no one.
    auto empty = TVXSIDataSet::Create<TInptRegInfo>();
    // A helper that never had SetVAE01 called throws here, and the count stays at the two rows of
    // stays 26 and 27.
    EXPECT_ANY_THROW(empty->SaveBudget());
    EXPECT_EQ(Scalar(Db(), "select count(*) from VBM2").AsInt(), 2);
}

TEST_P(InpatientRecordsDbTest, SaveBudgetOnAnOlderBudgetTableStoresTheFourAmounts) {
    // A database from before the detail columns: VBM2 ends at VBM10.
    Db().Execute("drop table VBM2;"
                 "create table VBM2 (VAE01 integer not null primary key, VBM04 numeric(18,4), "
                 "VBM05 numeric(18,4), VBM08 numeric(18,4), VBM09 numeric(18,4), "
                 "VBM10 numeric(18,4));"
                 "insert into VBM2 (VAE01, VBM04, VBM08) values (26, 1000, 88)");
    // HasColumn finds "vbm10" in lower case and gives false for VBM15, the first detail column
    // that SetAmounts fills.
    EXPECT_FALSE(store->HasColumn("VBM2", "VBM15"));
    EXPECT_TRUE(store->HasColumn("VBM2", "vbm10"));

    auto registration = TVXSIDataSet::Create<TInptRegInfo>();
    registration->SetVAE01(26);
    SetAmounts(*registration, "明细");
    // Only the columns the table has are written: VBM08 and VBM09 get 8.5 and 9.5, VBM15 to VBM19
    // are left out, and VBM04 keeps 1000.
    registration->SaveBudget();
    EXPECT_EQ(Budget(26, "VBM08").AsCurrency(), *Currency::Parse("08.5"));
    EXPECT_EQ(Budget(26, "VBM09").AsCurrency(), *Currency::Parse("09.5"));
    EXPECT_EQ(Budget(26, "VBM04").AsCurrency(), Currency::FromInt(1000));
}

// Of stay 26's three IAR1 rows, 43 has ACF01 1 and is passed over. Of the two with ACF01 2, the
// loader returns 42, the higher id, with IAK05 "BX26" and IAR32 1.
TEST_P(InpatientRecordsDbTest, TheStaysInsuranceRegistrationIsItsNewestInpatientOne) {
    auto registration = TVXSIDataSet::Create<TInptRegInfo>();
    auto insurance = TVXSIDataSet::Create<TIAR1Helper>();
    TInptRegInfo::LoadWithInsuranceRegistration(26, *registration, *insurance);
    EXPECT_EQ(registration->FieldByName("VAA05").AsString(), "李秀英");
    EXPECT_EQ(insurance->GetIAR01(), 42);
    EXPECT_EQ(insurance->GetIAK05(), "BX26");
    EXPECT_EQ(insurance->GetIAR32(), 1);

    // Stay 27 has no IAR1 row, so the registration moves to stay 27 while the insurance helper
    // keeps row 42 from the previous call.
    TInptRegInfo::LoadWithInsuranceRegistration(27, *registration, *insurance);
    EXPECT_EQ(registration->FieldByName("VAA05").AsString(), "赵丽");
    EXPECT_EQ(insurance->GetIAR01(), 42) << "stay 27 has none: the record is left alone";
}

TEST_P(InpatientRecordsDbTest, UnlockTakesTheStayOffItsInstitutionsUploadList) {
    // Unlock drops 26 from institution 1's list ",26,27,", giving ",27,", and leaves institution
    // 2's list alone.
    TInptUploadFeeItemMutex(1, 26).Unlock();
    const auto list = [&](int institution) {
        return Scalar(Db(), "select IAJ05 from IAJ1 where IAA01 = " + std::to_string(institution))
            .AsText();
    };
    EXPECT_EQ(list(1), ",27,");
    EXPECT_EQ(list(2), ",26,") << "another institution's upload of the stay";
    // Id 2 matches only as a whole delimited id, so ",27," keeps its 27; removing 27 afterwards
    // leaves the bare ",".
    TInptUploadFeeItemMutex(1, 2).Unlock();
    EXPECT_EQ(list(1), ",27,") << "a stay id that is only part of another";
    TInptUploadFeeItemMutex(1, 27).Unlock();
    EXPECT_EQ(list(1), ",");
}

// Each test runs once against SQLite and once against PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, InpatientRecordsDbTest,
                         ::testing::Values(SqliteBackend, PostgresBackend));

} // namespace
} // namespace vx::host::test
