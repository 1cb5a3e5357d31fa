// The exchange records against the repository's own statements on every backend: the
// registration of SetVAC01 (2282/2467), the column definitions (2188) and the payment query
// (2190) of the settlement payments.
#include "RepositoryStore.h"
#include "db/Query.h"
#include "errors/VxError.h"
#include "records/TOutptRegParam.h"
#include "records/TVXSIPayments.h"

#include <gtest/gtest.h>

namespace vx::host::test {
namespace {

class OutpatientRecordsDbTest : public RecordsDbTest {
protected:
    void SetUp() override {
        // Registration 6 belongs to patient 15 and points at department 6 and doctor 13, so its
        // joined names can resolve. Institution 1 has two IAT1 definitions inserted in reverse
        // ROWNR order, plus one IAT9 row. Settlement 7 belongs to institution 1 and settlement 8
        // to institution 2.
        SetUpRecords(
            "insert into BCK1 (BCK01, BCK02, BCK03) values (6, '0106', '急诊科');"
            "insert into BCE1 (BCE01, BCE02, BCE03, BCK01) values (13, '0013', '胡杰华', 6);"
            "insert into VAA1 (VAA01, VAA03, VAA05, ABW01, VAA10, VAA12, VAA15, BDP02) values "
            "(15, 'MZ000015', '王建国', '1', 61, '1965-05-12 00:00:00', '310104196505123614', "
            "'城镇职工医保');"
            "insert into VAC1 (VAC01, VAA01, VAC02, VAC36, VAC19, VAC74, BCK01A, BCE01A) values "
            "(6, 15, '20261207000006', '2026-12-07 08:18:00', '复诊', 'X1', 6, 13);"
            "insert into IAA1 (IAA01, IAA02, IAA03) values (1, '3101', '城镇职工'), "
            "(2, '3102', '城乡居民');"
            "insert into IAP1 (IAP01, IAA01, IAP04, ROWNR, IAP05, IAP07, IAP09) values "
            "(2, 1, 'IAT1', 2, 'TCBL', 2, 6), (1, 1, 'IAT1', 1, 'TCJJ', 2, 2), "
            "(3, 2, 'IAT1', 1, 'JZCS', 1, 0), (4, 1, 'IAT9', 1, 'OTHER', 1, 0);"
            "insert into IAS1 (IAS01, IAA01, IAS12, IAS31, IAS37, IAS45, VAI01C) values "
            "(7, 1, 'JS1000000001', 1, 426, 298.2, '63,64,'), (8, 2, 'JS2', 1, 5, 3, '9,')");
    }
};

TEST_P(OutpatientRecordsDbTest, TheRegistrationComesFromTheStatementOfTheDatabasesVersion) {
    auto registration = TVXSIDataSet::Create<TOutptRegParam>();
    // SetVAC01 loads registration 6; each expected value comes from the patient, department or
    // doctor row that registration 6 points to.
    registration->SetVAC01(6);
    EXPECT_EQ(registration->FieldByName("VAA05").AsString(), "王建国");
    EXPECT_EQ(registration->FieldByName("VAA15").AsString(), "310104196505123614");
    EXPECT_EQ(registration->FieldByName("BCK03A").AsString(), "急诊科");
    EXPECT_EQ(registration->FieldByName("BCE03A").AsString(), "胡杰华");
    // VAA12 is stored as midnight, so it equals the date built without a time.
    EXPECT_EQ(registration->FieldByName("VAA12").AsDateTime(), DateTime::FromParts(1965, 5, 12));
    EXPECT_EQ(registration->FieldByName("VAC19").AsString(), "复诊");
    EXPECT_EQ(registration->FieldByName("VAC74").AsString(), "X1");

    store->version = -1; // the older statement has no VAC19..VAC24 and VAC74..VAC78
    // The same dataset is reloaded after the store's CompareDBVersion answer changes, so the
    // statement is chosen per call.
    registration->SetVAC01(6);
    // The test expects the newer-only fields to be found after the reload, with null values.
    EXPECT_TRUE(registration->FieldByName("VAC19").IsNull());
    EXPECT_TRUE(registration->FieldByName("VAC74").IsNull());
    // VAC36 is in both statements, so it keeps its value.
    EXPECT_EQ(registration->FieldByName("VAC36").AsDateTime(),
              DateTime::FromParts(2026, 12, 7, 8, 18));
}

TEST_P(OutpatientRecordsDbTest, TheFixedFieldsAreTheColumnsOfIAS1) {
    db::Query query(Db(), false);
    // "1 = 0" returns no rows but still reports IAS1's columns.
    query.SetText("select * from IAS1 where 1 = 0");
    query.Open();
    std::vector<std::string> columns;
    for (int i = 0; i < query.ColumnCount(); ++i)
        columns.push_back(query.Column(i).name);
    std::vector<std::string> fixed = TVXSIPayments::FixedFieldNames();
    // Both lists are upper-cased because backends may report identifier case differently.
    // PostgreSQL folds unquoted names to lower case. EXPECT_EQ on vectors still compares order and
    // count.
    for (auto* names : {&columns, &fixed})
        for (auto& name : *names)
            for (char& c : name)
                c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(fixed, columns);
}

TEST_P(OutpatientRecordsDbTest, PaymentsBuildTheirColumnsAndLoadStoredSettlements) {
    TVXSIPayments_Helper helper;
    auto payments = TVXSIDataSet::Create<TVXSIPayments>(&helper);
    // Institution 1 selects its own IAP1 definitions.
    payments->SetInstitution(1);
    const int fixed = int(TVXSIPayments::FixedFieldNames().size());
    // Only institution 1's two IAT1 rows add columns; its IAT9 row and institution 2's row add
    // none.
    ASSERT_EQ(payments->FieldCount(), fixed + 2);
    // TCJJ comes first although it was inserted second, matching its ROWNR of 1.
    EXPECT_EQ(payments->Fields(fixed).Name(), "TCJJ");
    EXPECT_EQ(payments->Fields(fixed).Type(), FieldType::Currency);
    EXPECT_EQ(payments->Fields(fixed + 1).Name(), "TCBL");
    // Both rows have IAP07 2 and differ only in IAP09 (2 against 6), yet the expected types are
    // Currency and Float.
    EXPECT_EQ(payments->Fields(fixed + 1).Type(), FieldType::Float);

    MemTable target;
    // Query fills a separate MemTable rather than the payments dataset.
    payments->Query(7, target);
    ASSERT_EQ(target.RecordCount(), 1);
    EXPECT_EQ(target.FieldByName("IAS12").AsString(), "JS1000000001");

    // TCJJ and TCBL are defined but not in the database yet: they stay null.
    payments->LoadStored(7);
    // LoadStored fills the payments dataset itself with settlement 7.
    ASSERT_EQ(payments->RecordCount(), 1);
    EXPECT_EQ(payments->IAS37(), Currency::FromInt(426));
    EXPECT_EQ(payments->IAS45(), *Currency::Parse("298.2"));
    EXPECT_EQ(payments->FieldByName("VAI01C").AsString(), "63,64,");
    EXPECT_TRUE(payments->FieldByName("TCJJ").IsNull());

    // Settlement 8 exists but belongs to institution 2, so loading it gives an empty dataset
    // rather than an error.
    payments->LoadStored(8);
    EXPECT_TRUE(payments->IsEmpty()) << "another institution's settlement is not found";

    auto unknown = TVXSIDataSet::Create<TVXSIPayments>(&helper);
    // Institution 99 has no IAA1 or IAP1 row.
    unknown->SetInstitution(99);
    EXPECT_THROW(unknown->LoadStored(7), VxError) << "no query text for the institution";
}

// Each TEST_P runs once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, OutpatientRecordsDbTest,
                         ::testing::Values(SqliteBackend, PostgresBackend));

} // namespace
} // namespace vx::host::test
