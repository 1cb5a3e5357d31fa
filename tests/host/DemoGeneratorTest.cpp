/*
 * Generates the small demo hospital for a fixed day into each backend and checks the result. The
 * checks cover table row counts, references between tables and money totals, foreign keys still
 * enforced, the numbered statements the host runs against this data, the item-matching data, and
 * identical rows after generating again. The fixture generates once in SetUp and keeps the counts
 * the generator reports. Some tests generate again over the same database, which works because the
 * generator resets the tables. Numbered statements are taken from a HostDatabase opened on the
 * same connection text and filled in with Format before they run.
 */
#include "demo/DemoGenerator.h"
#include "HostTestDatabase.h"
#include "app/HostDatabase.h"
#include "db/Query.h"
#include "demo/DemoCatalog.h"
#include "demo/DemoContext.h"
#include "demo/DemoSchema.h"
#include "sql/HostProcedures.h"
#include "text/Format.h"

#include <gtest/gtest.h>

#include <map>

namespace vx::host::test {
namespace {

/// A small demo database generated for a fixed day.
class DemoGeneratorTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        RegisterHostProcedures();
        m_counts = Generate();
    }

    // A fixed day keeps the generated rows the same on every run. A rowsPerStatement of 1 writes
    // each row in its own statement; the last test compares that with the default.
    demo::DemoCounts Generate(int rowsPerStatement = 0) {
        demo::DemoOptions options;
        options.today = DateTime::FromParts(2025, 3, 14);
        options.rowsPerStatement = rowsPerStatement;
        return demo::GenerateDemoDatabase(Db(), m_schema, options);
    }

    // Reads the single value of a count query as a 64-bit integer.
    std::int64_t Count(const std::string& sql) { return Scalar(Db(), sql).AsInt64(); }

    // The schema is loaded when the fixture is constructed, before SetUp, and every Generate call
    // uses it.
    demo::DemoSchema m_schema = demo::DemoSchema::Load(SchemaDirectory());
    demo::DemoCounts m_counts;
};

TEST_P(DemoGeneratorTest, WritesTheSmallHospital) {
    const struct {
        const char* table;
        std::int64_t rows;
    } expected[] = {
        {"VAA1", 36},
        {"BCK1", 13},
        {"BAK1", 30},
        {"IAA1", 3},
        {"IAB1", 2},
        {"IAJ1", 20},
        {"Core_Users", 2},
        {"VAE1", 13},
        {"BBY1", static_cast<std::int64_t>(demo::ChargeItems().size()) + demo::SmallExtraItems},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(Count(std::string("select count(*) from ") + e.table), e.rows) << e.table;
    }
    // The planned visits, and a visit of each outpatient settlement not tied to a checkout.
    EXPECT_EQ(Count("select count(*) from VAC1"), 60 + 8);
    // Each outpatient settlement state from 0 to 3 must appear at least once.
    for (int state = 0; state <= 3; ++state)
        EXPECT_GT(Count("select count(*) from IAS1 where ACF01 in (0, 1) and IAS31 = " +
                        std::to_string(state)),
                  0)
            << "outpatient settlements in state " << state;
    EXPECT_GT(Count("select count(*) from VAJ1"), 100);
    EXPECT_GT(Count("select count(*) from VAK1"), 10);
    EXPECT_GT(Count("select count(*) from VAI1 where VAK01 is null and VAI16 = 1"), 0)
        << "some charges are still open";
    // What the generator says it wrote is what the tables hold.
    for (const auto& [table, rows] : m_counts.rows)
        EXPECT_EQ(Count("select count(*) from " + table), rows) << table;
}

// Each query counts rows that break a reference or a total. Every count must be zero.
TEST_P(DemoGeneratorTest, ReferencesAndAmountsHold) {
    const struct {
        const char* what;
        const char* orphans;
    } checks[] = {
        {"visit without patient",
         "select count(*) from VAC1 where VAA01 not in (select VAA01 from VAA1)"},
        {"visit without doctor",
         "select count(*) from VAC1 where BCE01A not in (select BCE01 from BCE1)"},
        {"bill without visit",
         "select count(*) from VAI1 where VAA07 not in (select VAC01 from VAC1) "
         "and VAA07 not in (select VAE01 from VAE1)"},
        {"bill with a checkout that is missing",
         "select count(*) from VAI1 where VAK01 is not null "
         "and VAK01 not in (select VAK01 from VAK1)"},
        {"fee without bill",
         "select count(*) from VAJ1 where VAI01 not in (select VAI01 from VAI1)"},
        {"fee of another visit than its bill",
         "select count(*) from VAJ1 j join VAI1 i on i.VAI01 = j.VAI01 "
         "where i.VAA07 <> j.VAA07 or i.ACF01 <> j.ACF01 or i.VAA01 <> j.VAA01"},
        {"fee without item",
         "select count(*) from VAJ1 where BBY01 not in (select BBY01 from BBY1)"},
        {"bill total differs from its fees",
         // SQLite keeps money as floating point: compare to a tenth of the smallest unit.
         "select count(*) from VAI1 i where abs(VAI22 - "
         "(select sum(VAJ38) from VAJ1 j where j.VAI01 = i.VAI01)) > 0.00001"},
        {"checkout total differs from its bills",
         "select count(*) from VAK1 k where abs(VAK08 - "
         "(select sum(VAI22) from VAI1 i where i.VAK01 = k.VAK01)) > 0.00001"},
        {"settled fee still open", "select count(*) from VAJ1 j join VAI1 i on i.VAI01 = j.VAI01 "
                                   "where i.VAK01 is not null and j.VAJ05 <> 2"},
        {"visit ids shared by both kinds",
         "select count(*) from VAC1 where VAC01 in (select VAE01 from VAE1)"},
        {"sub-centre without institution",
         "select count(*) from IAB1 where IAA01 not in (select IAA01 from IAA1)"},
        {"match of a missing item", "select count(*) from IAM1 where BBY01 not in (select BBY01 "
                                    "from BBY1)"},
        // The two wrong matches are the only ones whose centre item is gone.
        {"match of a missing centre item besides the wrong ones",
         "select count(*) from IAM1 where IAH01 not in (select IAH01 from IAH1) "
         "and BBY01 not in (41, 42)"},
        {"user of a missing employee",
         "select count(*) from Core_Users where BCE01 not in (select BCE01 from BCE1)"},
    };
    // The check's description is printed beside any count that is not zero.
    for (const auto& c : checks)
        EXPECT_EQ(Count(c.orphans), 0) << c.what;
}

// Each statement must fail with a Constraint error. A statement that is accepted means foreign
// keys are not being enforced.
TEST_P(DemoGeneratorTest, ForeignKeysAreInForceAfterwards) {
    const struct {
        const char* why;
        const char* sql;
    } cases[] = {
        {"visit of a missing patient",
         "insert into VAC1 (VAC01, VAA01, VAC02, VAC36) values (99999, 99999, 'x', '2025-03-14')"},
        {"fee of a missing bill", "update VAJ1 set VAI01 = 99999 where VAJ01 = 1"},
        {"sub-centre of a missing institution",
         "insert into IAB1 (IAB01, IAB02, IAB03, IAA01) values (9, 'x', 'x', 99)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            Db().Execute(c.sql);
            ADD_FAILURE() << "accepted";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.Category(), db::ErrorCategory::Constraint) << e.what();
        }
    }
    // Deleting an institution takes its sub-centres along.
    Db().Execute("delete from IAA1 where IAA01 = 2");
    // Institution 2 had one of the two sub-centres, and that sub-centre goes with it, leaving one.
    EXPECT_EQ(Count("select count(*) from IAB1"), 1);
}

// Two institutions use the demo driver; the third names a driver file that is not installed.
TEST_P(DemoGeneratorTest, InstitutionStatementListsTheDemoInstitutions) {
    HostDatabase database(Database().ConnectionText(), "", "");
    db::Query query(Db(), false);
    query.SetText(database.SqlText(2251));
    query.Open();
    std::map<int, std::string> names;
    std::map<int, std::string> drivers;
    // Every institution row is enabled and has IAA01A and IAA02 columns. Names and driver files
    // are keyed by IAA01.
    while (query.Next()) {
        drivers[query.Value("IAA01").AsInt()] = query.Value("IAA06").AsText();
        EXPECT_EQ(query.Value("ENABL").AsInt(), 1);
        EXPECT_GE(query.ColumnIndex("IAA01A"), 0);
        EXPECT_GE(query.ColumnIndex("IAA02"), 0);
        names[query.Value("IAA01").AsInt()] = query.Value("IAA03").AsText();
    }
    // Exactly three institutions are listed.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1], "城镇职工基本医疗保险");
    EXPECT_EQ(names[2], "城乡居民基本医疗保险");
    EXPECT_EQ(drivers[1], demo::DemoDriverFile);
    EXPECT_EQ(drivers[2], demo::DemoDriverFile);
    EXPECT_EQ(drivers[3], "libVXSI_Remote.so");
}

TEST_P(DemoGeneratorTest, InsuredStaysAreReadyForTheInpatientSettlement) {
    HostDatabase database(Database().ConnectionText(), "", "");
    // Runs a numbered statement filled in with Format and, if given, a TextLike parameter. Each
    // row is returned as a map from column name to text, so checks can look columns up by name.
    auto rows = [&](int number, std::initializer_list<Variant> args,
                    const std::string& bound = "") {
        db::Query query(Db());
        query.SetText(Format(database.SqlText(number), args));
        if (!bound.empty())
            query.SetParam("TextLike", Variant(bound));
        query.Open();
        std::vector<std::map<std::string, std::string>> result;
        while (query.Next()) {
            auto& row = result.emplace_back();
            for (int i = 0; i < query.ColumnCount(); ++i)
                row[query.Column(i).name] = query.Value(i).AsText();
        }
        return result;
    };
    // 王建国: discharged, the hospital's checkout done, his card read but not registered.
    const auto wang = rows(2478, {}, "ZY900001");
    ASSERT_EQ(wang.size(), 1u);
    EXPECT_EQ(wang[0].at("VAA05"), "王建国");
    EXPECT_EQ(wang[0].at("VAE01"), "900001");
    EXPECT_EQ(wang[0].at("IAR01"), "1");
    EXPECT_EQ(wang[0].at("IAK04"), "YB3101000001");
    EXPECT_EQ(wang[0].at("IAR25"), "");
    // The same stay condition is passed for both placeholders of statement 2479.
    const auto checkouts = rows(2479, {" and a.VAA07 = 900001", " and a.VAA07 = 900001"});
    ASSERT_EQ(checkouts.size(), 1u);
    // The checkout total must equal the sum of the stay's fee rows.
    EXPECT_EQ(Scalar(Db(), "select VAK08 from VAK1 where VAA07 = 900001").AsCurrency(),
              Scalar(Db(), "select sum(VAJ38) from V_VAJ_2 where VAA07 = 900001").AsCurrency());
    // Statement 2230 finds no settlement for stay 900001.
    EXPECT_EQ(rows(2230, {1, 900001}).size(), 0u);
    // 李秀英: settled, every fee row uploaded and settled by that settlement.
    const auto li = rows(2230, {1, 900002});
    ASSERT_EQ(li.size(), 1u);
    EXPECT_EQ(li[0].at("结算类型"), "0");
    EXPECT_EQ(Scalar(Db(), "select sum(VAJ38) from V_VAJ_2 where VAA07 = 900002").AsCurrency(),
              *Currency::Parse(li[0].at("本次结算总额")));
    EXPECT_EQ(Count("select count(*) from VAJ1 j join IAQ1 q on q.VAJ01 = j.VAJ01 where "
                    "j.VAA07 = 900002 and q.IAQ02 = 1 and q.IAS01 = " +
                    li[0].at("ID")),
              Count("select count(*) from VAJ1 where VAA07 = 900002"));
    // 陈志强 and 赵小梅 are in hospital with drugs and services; she is known here as 赵小梅.
    for (const char* stay : {"ZY900003", "ZY900004"}) {
        const auto found = rows(2478, {}, stay);
        ASSERT_EQ(found.size(), 1u) << stay;
        EXPECT_EQ(found[0].at("VAE44"), "1") << stay;
        EXPECT_EQ(found[0].at("IAR01"), "0") << stay;
    }
    // The same search also finds stay 900004 by the patient's name.
    EXPECT_EQ(rows(2478, {}, "赵小梅")[0].at("VAE01"), "900004");
    // The fees of stay 900003 span more than three item kinds (distinct BDN01 values).
    EXPECT_GT(Count("select count(distinct y.BDN01) from VAJ1 j join BBY1 y on y.BBY01 = j.BBY01 "
                    "where j.VAA07 = 900003"),
              3);
    // Exactly two IAJ1 rows carry that parameter name with the value ','.
    EXPECT_EQ(Count("select count(*) from IAJ1 where IAJ03 = '住院费用上传' and IAJ05 = ','"), 2);
}

// The matching windows need items in every state and of every kind of match to show.
TEST_P(DemoGeneratorTest, MatchingDataCoversEveryCase) {
    // The expected value is either an exact count or -1 for at least one row.
    const struct {
        const char* what;
        const char* sql;
        std::int64_t expected; ///< -1: at least one
    } cases[] = {
        {"matches of the base items kept", "select count(*) from IAM1 where BBY01 <= 40", 40},
        {"wrong matches",
         "select count(*) from IAM1 m where not exists "
         "(select 1 from IAH1 h where h.IAH01 = m.IAH01)",
         2},
        {"stopped matches",
         "select count(*) from IAM1 m join IAH1 h on h.IAH01 = m.IAH01 "
         "where h.IAH46 < '2025-03-14'",
         2},
        {"not uploaded", "select count(*) from IAM1 where IAM06 = 0", -1},
        {"waiting for review", "select count(*) from IAM1 where IAM06 = 1", -1},
        {"approved", "select count(*) from IAM1 where IAM06 = 2", -1},
        {"rejected", "select count(*) from IAM1 where IAM06 = 3", -1},
        {"deleted history", "select count(*) from IAM2 where IAM06 = 4", 3},
        {"history of every match",
         "select count(*) from IAM1 m where not exists "
         "(select 1 from IAM2 h where h.IAM01 = m.IAM01)",
         0},
        {"unmatched items sharing a code with the centre",
         "select count(*) from BBY1 b join IAH1 h on h.IAA01 = 1 and h.IAH04 = b.BBY10 "
         "where not exists (select 1 from IAM1 m where m.IAA01 = 1 and m.BBY01 = b.BBY01)",
         -1},
        {"unmatched drugs found only by approval number",
         "select count(*) from BBY1 b join IAH1 h on h.IAA01 = 1 and h.IAH36 = b.BCT15 "
         "where h.IAH04 <> b.BBY10 and not exists "
         "(select 1 from IAM1 m where m.IAA01 = 1 and m.BBY01 = b.BBY01)",
         -1},
        {"approval numbers on two centre drugs",
         "select count(*) from (select IAH36 from IAH1 where IAA01 = 1 and IAH36 is not null "
         "group by IAH36 having count(*) > 1) x",
         -1},
        {"items the centre does not list",
         "select count(*) from BBY1 b where not exists (select 1 from IAH1 h where h.IAA01 = 1 "
         "and (h.IAH04 = b.BBY10 or h.IAH36 = b.BCT15))",
         -1},
    };
    // The counts cover 40 matches of the base items, 2 matches whose centre item is missing, 2
    // stopped before the fixed day, each upload state 0 to 3, 3 deleted history rows, and history
    // for every match. They also cover unmatched items that share a code or an approval number
    // with the centre, approval numbers shared by two centre drugs, and items the centre does not
    // list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.expected < 0)
            EXPECT_GT(Count(c.sql), 0);
        else
            EXPECT_EQ(Count(c.sql), c.expected);
    }
}

TEST_P(DemoGeneratorTest, ParameterStatementAndVersionFunctionAnswer) {
    HostDatabase database(Database().ConnectionText(), "", "");
    db::Query query(Db(), false);
    // Statement 2186 filled in with institution 1 gives ten parameters, keyed here by category and
    // name.
    query.SetText(Format(database.SqlText(2186), {1}));
    query.Open();
    std::map<std::string, std::string> values;
    while (query.Next())
        values[query.Value("IAJ03").AsText() + "/" + query.Value("IAJ04").AsText()] =
            query.Value("IAJ05").AsText();
    EXPECT_EQ(values.size(), 10u);
    EXPECT_EQ(values["系统设置/是否启动医保接口"], "是");
    // The version function returns the demo database version.
    EXPECT_EQ(Scalar(Db(), "select dbo.Get_SYS_DBVer()").AsText(), demo::DemoDatabaseVersion);
}

// Joins the fee count, the fee sum and two patient values into one text, so any change in the fee
// rows or their patients changes the result.
constexpr const char* kFingerprint =
    "select count(*) || '/' || sum(VAJ38) || '/' || min(VAA05) || max(VAA15) "
    "from VAJ1 join VAA1 on VAA1.VAA01 = VAJ1.VAA01";

// Deleting the sub-centres and generating again restores both the same fingerprint and the two
// sub-centres, so generation resets the tables instead of adding to them.
TEST_P(DemoGeneratorTest, RegeneratingResetsToTheSameRows) {
    const std::string before = Scalar(Db(), kFingerprint).AsText();
    Db().Execute("delete from IAB1");
    Generate();
    EXPECT_EQ(Scalar(Db(), kFingerprint).AsText(), before);
    EXPECT_EQ(Count("select count(*) from IAB1"), 2);
}

TEST_P(DemoGeneratorTest, RowsReachTheDatabaseAfterTheRowsTheyReferTo) {
    // One row per statement writes every row as soon as it is added: a child added before
    // its parent was written would break a foreign key here.
    const std::string before = Scalar(Db(), kFingerprint).AsText();
    // Writing one row per statement gives the same counts and the same fingerprint as the default
    // batching.
    const demo::DemoCounts counts = Generate(1);
    EXPECT_EQ(counts.rows, m_counts.rows);
    EXPECT_EQ(Scalar(Db(), kFingerprint).AsText(), before);
}

// Every test runs once against SQLite and once against PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, DemoGeneratorTest,
                         ::testing::Values(SqliteBackend, PostgresBackend));

} // namespace
} // namespace vx::host::test
