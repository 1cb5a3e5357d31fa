// The statements of the inpatient management window on the small demo database: the insured
// stays in hospital and discharged, the fee rows of a stay under the window's conditions, the
// own-pay flags, the upload flags and clearing a stay's insurance data.
#include "HostTestDatabase.h"
#include "db/Query.h"
#include "demo/DemoGenerator.h"
#include "demo/DemoSchema.h"
#include "services/DataPickerService.h"
#include "sql/HostProcedures.h"
#include "sql/SqlRepository.h"
#include "text/Format.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace vx::host::test {
namespace {

using Row = std::map<std::string, std::string>;

// Stay keys in the generated demo data. Below, 900005 and 900006 are in hospital under institution
// 1, 900007 appears only with institution 0, and 900008 is discharged and settled.
constexpr int RichStay = 900005, RecordStay = 900006, OtherCentreStay = 900007,
              SettledStay = 900008;

class InpatientManageStatementsTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        RegisterHostProcedures();
        demo::DemoOptions options;
        // A fixed day lines the generated dates up with the literal ranges used below, for example
        // 900008's discharge on 2025-03-13.
        options.today = DateTime::FromParts(2025, 3, 14);
        demo::GenerateDemoDatabase(Db(), demo::DemoSchema::Load(SchemaDirectory()), options);
    }

    std::string Text(int number) { return m_repository.Text(number, Db().Dialect()); }

    /// Rows of `sql`, by column name; `columns` receives the column names when given.
    std::vector<Row> Rows(const std::string& sql, const std::map<std::string, Variant>& bound = {},
                          std::vector<std::string>* columns = nullptr) {
        db::Query query(Db());
        query.SetText(sql);
        for (const auto& [name, value] : bound)
            query.SetParam(name, value);
        query.Open();
        if (columns)
            for (int i = 0; i < query.ColumnCount(); ++i)
                columns->push_back(query.Column(i).name);
        std::vector<Row> rows;
        while (query.Next()) {
            Row& row = rows.emplace_back();
            // Rows are keyed by column name, so two columns with the same name would collapse into
            // one entry. The first test checks that names are unique.
            for (int i = 0; i < query.ColumnCount(); ++i)
                row[query.Column(i).name] = query.Value(i).AsText();
        }
        return rows;
    }
    // Collects VAE01 as a set, so row order never matters. at() throws on a result without that
    // column.
    std::set<std::string> Stays(const std::vector<Row>& rows) {
        std::set<std::string> stays;
        for (const Row& row : rows)
            stays.insert(row.at("VAE01"));
        return stays;
    }
    std::int64_t Count(const std::string& sql) { return Scalar(Db(), sql).AsInt64(); }
    std::vector<Row> Fees(int institution, int stay, const std::string& condition,
                          const std::map<std::string, Variant>& bound = {}) {
        // Format places the institution, the stay and the raw condition text into 2277. Named
        // parameters inside the condition are then bound from bound.
        return Rows(Format(Text(2277), {institution, stay, condition}), bound);
    }

    // Loaded once per fixture and shared by every Text call.
    const SqlRepository m_repository = SqlRepository::Load(SqlRepository::FindFile(""));
};

TEST_P(InpatientManageStatementsTest, PatientStatementsListInsuredStaysWithTheWindowsColumns) {
    const char* windowColumns[] = {
        "VAA04",  "Status", "VAA05",  "ABW01", "IAK05", "IAR25", "IAR46", "VAE84", "BDP02",
        "InDept", "InWard", "BCQ04B", "IAA01", "IAI04", "IAB03", "VAE11", "VAE26", "VAE01",
        "IAR43",  "IAR13",  "VAA15",  "VAA01", "IAR01", "IAR32", "IAK04", "IAI03", "IAR75"};
    // 2231 and 2485 take one value, while the discharge statements 2295 and 2486 also take a
    // condition text. Institution -1 matches no row, so only the column list is checked here.
    for (const int number : {2231, 2485, 2295, 2486}) {
        std::vector<std::string> columns;
        const bool discharged = number == 2295 || number == 2486;
        const std::vector<Row> none = Rows(
            discharged ? Format(Text(number), {-1, ""}) : Format(Text(number), {-1}), {}, &columns);
        EXPECT_TRUE(none.empty()) << number;
        for (const char* column : windowColumns)
            EXPECT_NE(std::find(columns.begin(), columns.end(), column), columns.end())
                << number << " " << column;
        // Duplicate names would make the Row map lose a column.
        EXPECT_EQ(std::set<std::string>(columns.begin(), columns.end()).size(), columns.size())
            << number << ": every column once";
    }

    // Institution 1 lists 900005 and 900006, while 2231 with 0 also includes 900007.
    const std::vector<Row> first = Rows(Format(Text(2485), {1}));
    EXPECT_EQ(Stays(first), (std::set<std::string>{"900005", "900006"}));
    EXPECT_EQ(Stays(Rows(Format(Text(2231), {0}))),
              (std::set<std::string>{"900005", "900006", "900007"}));
    // The two rows come in no guaranteed order, so the rich stay is picked by key.
    const Row& rich = first[0].at("VAE01") == "900005" ? first[0] : first[1];
    EXPECT_EQ(rich.at("Status"), "在院");
    EXPECT_EQ(rich.at("VAA04"), "ZY900005") << "the stay's own number from 2.19.6";
    EXPECT_EQ(rich.at("IAI04"), "普通住院");
    EXPECT_EQ(rich.at("IAB03"), "市医保中心");
    EXPECT_EQ(rich.at("IAR32"), "1");
    // The window narrows the list to one stay by appending to the text.
    EXPECT_EQ(Stays(Rows(Format(Text(2485), {1}) + " and VAE1.VAE01=900006")),
              (std::set<std::string>{"900006"}));

    const struct {
        const char* condition;
        std::set<std::string> stays;
    } discharged[] = {
        {"and VAE1.VAE26 Between '2025-03-12 0:00:00' and '2025-03-13 23:59:59'",
         {"900001", "900002", "900008"}},
        {"and VAE1.VAE85 Between '2025-03-13 0:00:00' and '2025-03-13 23:59:59'", {"900008"}},
        {"and VAE1.VAE85 Between '2025-03-14 0:00:00' and '2025-03-14 23:59:59'", {}},
    };
    // Each condition runs on both discharge statements. The VAE26 range over the 12th and 13th
    // finds three stays, the VAE85 range on the 13th finds only 900008, and the 14th finds none.
    for (const auto& c : discharged) {
        for (const int number : {2295, 2486}) {
            const std::vector<Row> rows = Rows(Format(Text(number), {1, c.condition}));
            EXPECT_EQ(Stays(rows), c.stays) << number << " " << c.condition;
            for (const Row& row : rows)
                EXPECT_EQ(row.at("Status"), "出院结账");
        }
    }
}

TEST_P(InpatientManageStatementsTest, ThePickerFindsInsuredStaysInHospitalOrDischarged) {
    const struct {
        int institution;
        const char* text;
        std::set<std::string> stays;
    } cases[] = {
        {0, "ZY90000", {"900005", "900006", "900007", "900008", "900001", "900002"}},
        {1, "ZY90000", {"900005", "900006", "900008", "900001", "900002"}},
        {0, "ZY900007", {"900007"}},
        {0, "ZY1000001", {"900005", "900006", "900007", "900008"}},
    };
    // ZY90000 finds all six stays with institution 0, and institution 1 drops 900007. The last
    // case finds the four stays 900005 to 900008 through a text that is not a prefix of their stay
    // number.
    for (const auto& c : cases) {
        PickerRequest request;
        request.text = c.text;
        request.params = {Variant(c.institution)};
        const PickerRows rows = RunPickerStatement(Db(), Text(2487), request);
        std::set<std::string> stays;
        int stayColumn = -1;
        // The picker's column order is not fixed here, so the VAE01 column is located by name.
        for (std::size_t i = 0; i < rows.columns.size(); ++i)
            if (rows.columns[i].name == "VAE01")
                stayColumn = int(i);
        ASSERT_GE(stayColumn, 0);
        for (const auto& row : rows.rows)
            stays.insert(row[std::size_t(stayColumn)].AsText());
        EXPECT_EQ(stays, c.stays) << c.institution << " " << c.text;
    }
    // Statements 135 and 134 take no institution, so this request has no params.
    PickerRequest receipt;
    receipt.text = "西药";
    const PickerRows classes = RunPickerStatement(Db(), Text(135), receipt);
    ASSERT_EQ(classes.rows.size(), 1u);
    EXPECT_EQ(classes.rows[0][1].AsText(), "西药费");
    EXPECT_EQ(Rows(Text(134)).size(), 3u);
}

TEST_P(InpatientManageStatementsTest, FeeStatementRunsWithTheWindowsConditions) {
    std::vector<std::string> columns;
    // The condition 1 = 0 returns no rows but still yields the columns, which must match in
    // exactly this order.
    Rows(Format(Text(2277), {1, RichStay, "1 = 0"}), {}, &columns);
    EXPECT_EQ(columns, (std::vector<std::string>{
                           "VAJ01",  "VAJ39", "BBY04",  "BBY05", "BBY06",  "IAQ02",  "IAQ07",
                           "IAQ08",  "IAQ09", "ABF02",  "AAS01", "BAP02",  "VAJ23",  "VAJ24",
                           "VAJ25",  "VAJ35", "VAJ38B", "VAJ38", "BCE03B", "BCE03C", "BCK03C",
                           "BCK03D", "VAJ46", "IAH04",  "IAH05", "IAF03",  "IAE03",  "IAH04C"}));
    // Covers 1 March to the end of 14 March, the demo's today.
    const std::map<std::string, Variant> period = {
        {"FeeBegin", Variant(DateTime::FromParts(2025, 3, 1))},
        {"FeeEnd", Variant(DateTime::FromParts(2025, 3, 14, 23, 59, 59))}};
    // std::map::insert keeps any key already in extra, so the case's own values win over period.
    auto with = [&](std::map<std::string, Variant> extra) {
        extra.insert(period.begin(), period.end());
        return extra;
    };
    // Cases at 16, 6 + 10 and 6 + 10: the 16 fee rows with VAJ05 < 3 split into 6 without a
    // catalogue match and 10 with one, and again into 6 flagged by IAQ02 and 10 not. The last case
    // binds the dates as text and finds the 5 fees of the 13th.
    const struct {
        const char* condition;
        std::map<std::string, Variant> bound;
        std::size_t rows;
    } cases[] = {
        {"VAJ46 Between :FeeBegin and :FeeEnd and VAJ1.VAJ05 < 3", period, 16},
        {"VAJ46 Between :FeeBegin and :FeeEnd and IsNull(IAM1.IAH01, 0) = 0 and VAJ1.VAJ05 < 3",
         period, 6},
        {"VAJ46 Between :FeeBegin and :FeeEnd and IAM1.IAH01 > 0 and VAJ1.VAJ05 < 3", period, 10},
        {"VAJ46 Between :FeeBegin and :FeeEnd and IAQ1.IAQ02 = 1", period, 6},
        {"VAJ46 Between :FeeBegin and :FeeEnd and IsNull(IAQ1.IAQ02, 0) = 0 and VAJ1.VAJ05 < 3",
         period, 10},
        {"VAJ46 Between :FeeBegin and :FeeEnd and IAQ1.IAQ02 = 1 and IsNull(IAQ1.IAH04, '') <> '' "
         "and IAQ1.IAH04 <> IAH1.IAH04",
         period, 1},
        {" IAQ1.IAH04 = '不上传'", {}, 1},
        {"VAJ46 Between :FeeBegin and :FeeEnd and BBY1.AAS01 = :AAS01 and VAJ1.VAJ05 < 3",
         with({{"AAS01", Variant("3")}}), 4},
        {"VAJ46 Between :FeeBegin and :FeeEnd and IAH1.IAE03 = :IAE03 and IAH1.IAF03 = :IAF03 "
         "and VAJ1.VAJ05 < 3",
         with({{"IAE03", Variant("01")}, {"IAF03", Variant("11")}}), 3},
        {"VAJ46 Between :FeeBegin and :FeeEnd and BBY1.ABF01 = :ABF01 and VAJ1.VAJ39 = 1",
         with({{"ABF01", Variant("01")}}), 2},
        {"VAJ46 Between :FeeBegin and :FeeEnd and VAJ1.VAJ39 = 1", period, 5},
        {"VAJ46 Between :FeeBegin and :FeeEnd and VAJ1.VAJ27 > 0", period, 0},
        {"VAJ1.VAJ05 < 3 AND BBY1.BBY05 like :ItemLike", {{"ItemLike", Variant("阿莫西林%")}}, 3},
        {"VAJ46 Between :FeeBegin and :FeeEnd",
         {{"FeeBegin", Variant("2025-03-13 00:00:00")}, {"FeeEnd", Variant("2025-03-13 23:59:59")}},
         5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fees(1, RichStay, c.condition, c.bound).size(), c.rows) << c.condition;

    // This condition needs no period, so the flagged row is found whatever its date.
    const std::vector<Row> marked = Fees(1, RichStay, " IAQ1.IAH04 = '不上传'");
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].at("IAH04C"), "不上传");
    EXPECT_EQ(marked[0].at("BBY05"), "血常规");
    // The fee institution decides the match: the second has none.
    EXPECT_EQ(Fees(2, RichStay, "IAM1.IAH01 > 0").size(), 0u);
    // Archived rows of a stay are listed with the rows in use.
    Db().Execute("insert into VAJ1_2 select * from VAJ1 where VAA07 = 900006 and VAJ01 = "
                 "(select min(VAJ01) from VAJ1 where VAA07 = 900006)");
    Db().Execute("delete from VAJ1 where VAJ01 in (select VAJ01 from VAJ1_2)");
    EXPECT_EQ(Fees(1, RecordStay, "VAJ1.VAJ05 < 3").size(), 10u);
}

TEST_P(InpatientManageStatementsTest, OwnPayAndUploadFlagsOfFeeRows) {
    // One fee of 900005 that is not own-paid and one that is, so the save below can swap both
    // flags.
    const std::string fee =
        std::to_string(Count("select min(VAJ01) from VAJ1 where VAA07 = 900005 and VAJ39 = 0"));
    const std::string selfPaid =
        std::to_string(Count("select min(VAJ01) from VAJ1 where VAA07 = 900005 and VAJ39 = 1"));
    auto save = [&](const std::string& rows) {
        db::Query query(Db());
        query.SetText(Text(2279));
        query.SetParam("Document", Variant("<Root><VAJ1>" + rows + "</VAJ1></Root>"));
        query.ExecSQL();
    };
    save("<Ie VAJ01=\"" + fee + "\" IsOwnPay=\"1\"/><Ie VAJ01=\"" + selfPaid +
         "\" IsOwnPay=\"0\"/>");
    EXPECT_EQ(Count("select VAJ39 from VAJ1 where VAJ01 = " + fee), 1);
    EXPECT_EQ(Count("select VAJ39 from VAJ1 where VAJ01 = " + selfPaid), 0);
    // A bad row refuses the whole document.
    for (const std::string& bad : {std::string("<Ie VAJ01=\"x\" IsOwnPay=\"1\"/>"),
                                   "<Ie VAJ01=\"" + fee + "\" IsOwnPay=\"2\"/>"}) {
        // Each bad document begins with a valid row that would reset fee to 0. Fee still reading 1
        // afterwards shows that the valid row was not applied either.
        EXPECT_THROW(save("<Ie VAJ01=\"" + fee + "\" IsOwnPay=\"0\"/>" + bad), std::exception)
            << bad;
        EXPECT_EQ(Count("select VAJ39 from VAJ1 where VAJ01 = " + fee), 1) << bad;
    }

    const struct {
        std::string where;
        const char* IAQ02;
        bool settled;
    } flags[] = {
        {"q.IAH04 = '不上传'", "0", false},
        {"q.IAQ02 = 1 and j.VAA07 = 900005", "1", false},
        {"j.VAA07 = 900008", "1", true},
    };
    // Each case takes the smallest fee id matching its where. IAS01 other than "0" is taken as
    // settled, and only the 900008 case expects that.
    for (const auto& f : flags) {
        const std::int64_t id = Count("select min(q.VAJ01) from IAQ1 q join VAJ1 j on j.VAJ01 = "
                                      "q.VAJ01 where " +
                                      f.where);
        const std::vector<Row> rows = Rows(Format(Text(2390), {int(id)}));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("IAQ02"), f.IAQ02) << f.where;
        EXPECT_EQ(rows[0].at("IAS01") != "0", f.settled) << f.where;
    }
    const int unflagged = int(Count("select min(VAJ01) from VAJ1 where VAA07 = 900005 and VAJ01 "
                                    "not in (select VAJ01 from IAQ1)"));
    // A fee with no IAQ1 row still yields exactly one row, with both IAQ02 and IAS01 reading "0".
    const std::vector<Row> none = Rows(Format(Text(2390), {unflagged}));
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].at("IAQ02"), "0");
    EXPECT_EQ(none[0].at("IAS01"), "0");

    // Withdrawing all of a stay clears its flags but those of a settlement.
    Db().Execute(Format(Text(2232), {RichStay, 2, 0}));
    Db().Execute(Format(Text(2232), {SettledStay, 2, 0}));
    EXPECT_EQ(Count("select count(*) from IAQ1 q join VAJ1 j on j.VAJ01 = q.VAJ01 where "
                    "j.VAA07 = 900005 and q.IAQ02 = 1"),
              0);
    EXPECT_EQ(Count("select count(*) from IAQ1 q join VAJ1 j on j.VAJ01 = q.VAJ01 where "
                    "j.VAA07 = 900008 and q.IAQ02 = 1"),
              10);
}

TEST_P(InpatientManageStatementsTest, ClearingAStaysInsuranceDataDropsItFromTheList) {
    // Returns the stay's latest IAR01 and the patient VAA01 of that stay.
    auto ids = [&](int stay) {
        return std::pair{Count("select max(IAR01) from IAR1 where VAA07 = " + std::to_string(stay)),
                         Count("select VAA01 from VAE1 where VAE01 = " + std::to_string(stay))};
    };
    auto clear = [&](std::int64_t registration, int stay, std::int64_t patient) {
        Db().Execute(Format(Text(2243), {int(registration), stay, int(patient)}));
    };
    const auto [registration, patient] = ids(RichStay);
    const auto [settledRegistration, settledPatient] = ids(SettledStay);
    const struct {
        std::int64_t registration;
        int stay;
        std::int64_t patient;
        const char* why;
    } refused[] = {
        {settledRegistration, SettledStay, settledPatient, "a settlement in force"},
        {registration, RichStay, settledPatient, "another patient"},
        {settledRegistration, RichStay, patient, "another stay's registration"},
    };
    // Each refused call mixes a settled stay or mismatched ids. The throw must leave 900005's
    // single IAR1 row in place, so registration, stay and patient must belong together.
    for (const auto& r : refused) {
        EXPECT_THROW(clear(r.registration, r.stay, r.patient), std::exception) << r.why;
        EXPECT_EQ(Count("select count(*) from IAR1 where VAA07 = 900005"), 1) << r.why;
    }

    // The matching triple clears the registration and the IAQ1 flags of 900005's fees, and 900006
    // keeps its row.
    clear(registration, RichStay, patient);
    EXPECT_EQ(Stays(Rows(Format(Text(2485), {1}))), (std::set<std::string>{"900006"}));
    EXPECT_EQ(Count("select count(*) from IAR1 where VAA07 = 900005"), 0);
    EXPECT_EQ(Count("select count(*) from IAQ1 where VAJ01 in (select VAJ01 from VAJ1 where "
                    "VAA07 = 900005)"),
              0);
    EXPECT_EQ(Count("select count(*) from IAR1 where VAA07 = 900006"), 1) << "others stay";
    // Without a registration (异常转自费 of a stay never registered) it still clears.
    clear(0, OtherCentreStay, ids(OtherCentreStay).second);
    // With 900005 and 900007 both cleared, only 900006 remains in the list for institution 0.
    EXPECT_EQ(Stays(Rows(Format(Text(2231), {0}))), (std::set<std::string>{"900006"}));
}

// Runs once per backend, like the other host suites.
INSTANTIATE_TEST_SUITE_P(Backends, InpatientManageStatementsTest,
                         ::testing::Values(SqliteBackend, PostgresBackend));

} // namespace
} // namespace vx::host::test
