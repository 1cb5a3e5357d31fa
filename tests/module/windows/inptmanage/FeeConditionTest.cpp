/*
 * Checks the SQL conditions the fee window builds. FeeQueryCondition turns a FeeQuery into a
 * where-clause text plus named parameters, and ItemSearchCondition turns typed text into a prefix
 * LIKE on an item code or name. The plain tests compare the exact text and parameters.
 * FeeConditionDbTest then runs the same conditions against a small fee schema on SQLite and
 * PostgreSQL, checking which fee rows each choice selects. Chosen values reach the database only
 * as bound parameters.
 */
#include "windows/inptmanage/FeeCondition.h"

#include "db/Query.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace vx::test {
namespace {

using inptmanage::FeeQuery;
using inptmanage::FeeQueryCondition;
using inptmanage::ItemSearchCondition;
using inptmanage::SqlCondition;

DateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
    return DateTime::FromParts(y, m, d, h, n, s, ms);
}

// The period every case starts from: two weeks, ending at the last whole second of the final day.
FeeQuery Period() {
    FeeQuery query;
    query.begin = At(2026, 1, 1);
    query.end = At(2026, 1, 15, 23, 59, 59);
    return query;
}

// Clauses come in a fixed order whatever order the fields were set in: repay, receipt, pay and
// insurance kind, then own pay, then extra. The closing VAJ1.VAJ05 < 3 is added unless the extra
// choice is the uploaded, changed-after-upload, not-to-upload or baby-fee one. An unknown extra or
// 所有项目 adds no clause of its own. Only the four kinds add parameters, and FeeBegin and FeeEnd are
// always bound.
TEST(FeeConditionTest, EachChoiceAddsItsFixedClauseAndBindsWhatTheClerkChose) {
    const struct {
        const char* name;
        std::function<void(FeeQuery&)> choose;
        const char* added;                     ///< after the period clause
        std::map<std::string, Variant> params; ///< besides the period
    } cases[] = {
        {"nothing chosen", [](FeeQuery&) {}, " and VAJ1.VAJ05 < 3", {}},
        {"偿付类别",
         [](FeeQuery& q) { q.repayKind = "P1"; },
         " and BBY1.AAS01 = :RepayKind and VAJ1.VAJ05 < 3",
         {{"RepayKind", "P1"}}},
        {"收据费别",
         [](FeeQuery& q) { q.receiptKind = "R2"; },
         " and BBY1.ABF01 = :ReceiptKind and VAJ1.VAJ05 < 3",
         {{"ReceiptKind", "R2"}}},
        {"赔付类型",
         [](FeeQuery& q) { q.payKind = "E1"; },
         " and IAH1.IAE03 = :PayKind and VAJ1.VAJ05 < 3",
         {{"PayKind", "E1"}}},
        {"保险费别",
         [](FeeQuery& q) { q.insuranceKind = "F2"; },
         " and IAH1.IAF03 = :InsuranceKind and VAJ1.VAJ05 < 3",
         {{"InsuranceKind", "F2"}}},
        {"all four in order",
         [](FeeQuery& q) {
             // Set in reverse order to show that the clause order comes from FeeQueryCondition,
             // not from assignment.
             q.insuranceKind = "F";
             q.payKind = "E";
             q.receiptKind = "R";
             q.repayKind = "P";
         },
         " and BBY1.AAS01 = :RepayKind and BBY1.ABF01 = :ReceiptKind and IAH1.IAE03 = :PayKind"
         " and IAH1.IAF03 = :InsuranceKind and VAJ1.VAJ05 < 3",
         {{"RepayKind", "P"}, {"ReceiptKind", "R"}, {"PayKind", "E"}, {"InsuranceKind", "F"}}},
        {"自费项目",
         [](FeeQuery& q) { q.ownPay = "自费项目"; },
         " and VAJ1.VAJ39 = 1 and VAJ1.VAJ05 < 3",
         {}},
        {"非自费项目",
         [](FeeQuery& q) { q.ownPay = "非自费项目"; },
         " and VAJ1.VAJ39 = 0 and VAJ1.VAJ05 < 3",
         {}},
        {"所有项目",
         [](FeeQuery& q) { q.ownPay = "所有项目（包含以上两者）"; },
         " and VAJ1.VAJ05 < 3",
         {}},
        {"未对码",
         [](FeeQuery& q) { q.extra = "未对码的费用明细"; },
         " and IsNull(IAM1.IAH01, 0) = 0 and VAJ1.VAJ05 < 3",
         {}},
        {"已对码",
         [](FeeQuery& q) { q.extra = "已对码的费用明细"; },
         " and IAM1.IAH01 > 0 and VAJ1.VAJ05 < 3",
         {}},
        {"已上传",
         [](FeeQuery& q) { q.extra = "已上传至中心的费用明细"; },
         " and IAQ1.IAQ02 = 1",
         {}},
        {"未上传",
         [](FeeQuery& q) { q.extra = "未上传至中心的费用明细"; },
         " and IsNull(IAQ1.IAQ02, 0) = 0 and VAJ1.VAJ05 < 3",
         {}},
        {"上传后更改",
         [](FeeQuery& q) { q.extra = "上传后更改过对码信息的费用明细"; },
         " and IAQ1.IAQ02 = 1 and IsNull(IAQ1.IAH04, '') <> '' and IAQ1.IAH04 <> IAH1.IAH04",
         {}},
        {"不上传",
         [](FeeQuery& q) { q.extra = "已设置不上传的费用明细"; },
         " and IAQ1.IAH04 = '不上传'",
         {}},
        {"婴儿费", [](FeeQuery& q) { q.extra = "婴儿费"; }, " and VAJ1.VAJ27 > 0", {}},
        {"unknown extra", [](FeeQuery& q) { q.extra = "其他"; }, " and VAJ1.VAJ05 < 3", {}},
        {"own pay before extra",
         [](FeeQuery& q) {
             q.ownPay = "自费项目";
             q.extra = "婴儿费";
         },
         " and VAJ1.VAJ39 = 1 and VAJ1.VAJ27 > 0",
         {}},
    };
    for (const auto& c : cases) {
        FeeQuery query = Period();
        c.choose(query);
        const SqlCondition condition = FeeQueryCondition(query);
        // Every condition opens with the period clause, so each case lists only what follows it.
        EXPECT_EQ(condition.text, std::string("VAJ46 Between :FeeBegin and :FeeEnd") + c.added)
            << c.name;
        std::map<std::string, Variant> params = c.params;
        params["FeeBegin"] = Period().begin;
        params["FeeEnd"] = Period().end;
        EXPECT_EQ(condition.params, params) << c.name;
    }
}

// A quote-laden repay kind and a Chinese pay kind appear only among the params, never in the text,
// so the text cannot change with what is typed.
TEST(FeeConditionTest, ValuesNeverReachTheText) {
    FeeQuery query = Period();
    query.repayKind = "P' or 1=1 --";
    query.payKind = "甲类'";
    const SqlCondition condition = FeeQueryCondition(query);
    EXPECT_EQ(condition.text.find("or 1=1"), std::string::npos);
    EXPECT_EQ(condition.text.find("甲类"), std::string::npos);
    EXPECT_EQ(condition.params.at("RepayKind"), Variant("P' or 1=1 --"));

    const SqlCondition search = ItemSearchCondition("A' or 1=1 --");
    EXPECT_EQ(search.text.find("or 1=1"), std::string::npos);
}

// Milliseconds are dropped, not rounded: 08:30:15.999 binds as 08:30:15.000 and 23:59:59.001 binds
// as 23:59:59.000.
TEST(FeeConditionTest, PeriodIsBoundToTheSecond) {
    FeeQuery query;
    query.begin = At(2026, 3, 1, 8, 30, 15, 999);
    query.end = At(2026, 3, 2, 23, 59, 59, 1);
    const SqlCondition condition = FeeQueryCondition(query);
    EXPECT_EQ(condition.params.at("FeeBegin").AsDateTime().ToExchangeText(),
              "2026-03-01 08:30:15:000");
    EXPECT_EQ(condition.params.at("FeeEnd").AsDateTime().ToExchangeText(),
              "2026-03-02 23:59:59:000");
}

// Leading and trailing blanks, tabs included, are trimmed. Any non-ASCII byte selects the name
// field BBY05; otherwise the code field BBY04 is used. The wildcards %, _ and [, and the escape !
// itself, each get a ! in front, and one % is appended. So ' 5%葡萄糖 ' becomes 5!%葡萄糖%, and empty
// text matches every code.
TEST(FeeConditionTest, ItemSearchTakesNamesByTheirNonAsciiBytesAndCodesOtherwise) {
    const struct {
        const char* typed;
        const char* field;
        const char* pattern;
    } cases[] = {
        {"A00", "BBY04", "A00%"},   {"  A00\t", "BBY04", "A00%"},
        {"青霉", "BBY05", "青霉%"}, {" 5%葡萄糖 ", "BBY05", "5!%葡萄糖%"},
        {"X_1", "BBY04", "X!_1%"},  {"a!b[c", "BBY04", "a!!b![c%"},
        {"", "BBY04", "%"},
    };
    for (const auto& c : cases) {
        const SqlCondition condition = ItemSearchCondition(c.typed);
        EXPECT_EQ(condition.text,
                  std::string("VAJ1.VAJ05 < 3 AND BBY1.") + c.field + " like :ItemLike ESCAPE '!'")
            << c.typed;
        // Stops the case when the parameter count is off, before at() could throw on a missing
        // ItemLike.
        ASSERT_EQ(condition.params.size(), 1u) << c.typed;
        EXPECT_EQ(condition.params.at("ItemLike").AsText(), c.pattern) << c.typed;
    }
}

TEST(FeeConditionTest, ListsOfferTheirChoicesInOrder) {
    EXPECT_EQ(inptmanage::OwnPayChoices(),
              (std::vector<std::string>{"自费项目", "非自费项目", "所有项目（包含以上两者）"}));
    EXPECT_EQ(
        inptmanage::ExtraChoices(),
        (std::vector<std::string>{"未对码的费用明细", "已对码的费用明细", "已上传至中心的费用明细",
                                  "未上传至中心的费用明细", "上传后更改过对码信息的费用明细",
                                  "已设置不上传的费用明细", "婴儿费"}));
    // The not-to-upload condition keeps a leading space and carries no 'and' before it.
    EXPECT_EQ(inptmanage::NotUploadedCondition(), " IAQ1.IAH04 = '不上传'");
}

/// The fee rows of one stay with their items, insurance matching and upload flags, under the
/// aliases the fee statement gives them; the conditions run inside a select over them.
class FeeConditionDbTest : public ::testing::TestWithParam<std::string> {
protected:
    // Create returns null for a backend that is not configured, and the test is then skipped. In
    // the data, fee 4 has state 3, which every VAJ05 < 3 clause drops, and fee 5 lies after the
    // period. Item 3 has no insurance match in IAM1, and item 4 has no fee inside the period.
    void SetUp() override {
        m_database = TestDatabase::Create(GetParam());
        if (!m_database)
            GTEST_SKIP() << "VX_TEST_PG 未设置，跳过 PostgreSQL";
        db::Connection& c = m_database->Connection();
        // The VAJ46 column needs each backend's own date-time type name for the period comparison
        // to work.
        const std::string dateTime =
            c.Backend() == db::BackendKind::Postgres ? "timestamp" : "datetime";
        c.Execute("create table BBY1 (BBY01 integer primary key, BBY04 varchar(20), "
                  "BBY05 varchar(128), AAS01 varchar(8), ABF01 varchar(8))");
        c.Execute("create table IAH1 (IAH01 integer primary key, IAH04 varchar(20), "
                  "IAE03 varchar(10), IAF03 varchar(10))");
        c.Execute("create table IAM1 (BBY01 integer, IAH01 integer)");
        c.Execute("create table VAJ1 (VAJ01 integer primary key, BBY01 integer, VAJ05 integer, "
                  "VAJ27 integer, VAJ39 integer, VAJ46 " +
                  dateTime + ")");
        c.Execute("create table IAQ1 (VAJ01 integer, IAQ02 integer, IAH04 varchar(20))");
        c.Execute("insert into BBY1 values (1, 'A001', '青霉素', 'P1', 'R1'), "
                  "(2, 'A002', '维生素C', 'P2', 'R2'), (3, 'X_1', '5%葡萄糖', 'P1', 'R2'), "
                  "(4, 'XA1', '5A葡萄糖', 'P2', 'R1')");
        c.Execute("insert into IAH1 values (10, 'Y10', 'E1', 'F1'), (11, 'Y11', 'E2', 'F2')");
        c.Execute("insert into IAM1 values (1, 10), (2, 11)");
        const struct {
            int id, item, state, baby, ownPay;
            DateTime booked;
        } fees[] = {
            {1, 1, 1, 0, 0, At(2026, 1, 10, 8)},  {2, 2, 1, 0, 1, At(2026, 1, 10, 9)},
            {3, 3, 1, 1, 0, At(2026, 1, 11, 10)}, {4, 1, 3, 0, 0, At(2026, 1, 11, 11)},
            {5, 4, 1, 0, 0, At(2026, 1, 20)},     {6, 2, 1, 0, 0, At(2026, 1, 12)},
        };
        // Fees go in through bound parameters so each DateTime is stored in the backend's native
        // date type.
        for (const auto& f : fees) {
            db::Query insert(c);
            insert.SetText("insert into VAJ1 values (:id, :item, :state, :baby, :own, :booked)");
            insert.SetParam("id", f.id).SetParam("item", f.item).SetParam("state", f.state);
            insert.SetParam("baby", f.baby).SetParam("own", f.ownPay);
            insert.SetParam("booked", f.booked);
            insert.ExecSQL();
        }
        // Only fees 1 to 4 get upload rows. Fee 2 was uploaded as 'OLD' while its item now matches
        // Y11, which the changed-after-upload choice looks for. Fee 3 has flag 0 and is marked not
        // to upload.
        c.Execute("insert into IAQ1 values (1, 1, 'Y10'), (2, 1, 'OLD'), (3, 0, '不上传'), "
                  "(4, 1, 'Y10')");
    }

    // Runs a condition under the same joins and aliases as the fee statement. The left joins keep
    // fees without a match or upload row, with nulls in those columns. Every parameter is bound by
    // name, and fee ids come back in ascending order.
    std::vector<int> FeeRows(const SqlCondition& condition) {
        db::Query select(m_database->Connection());
        select.SetText("select VAJ1.VAJ01 from VAJ1 join BBY1 on BBY1.BBY01 = VAJ1.BBY01 "
                       "left join IAM1 on IAM1.BBY01 = BBY1.BBY01 "
                       "left join IAH1 on IAH1.IAH01 = IAM1.IAH01 "
                       "left join IAQ1 on IAQ1.VAJ01 = VAJ1.VAJ01 where " +
                       condition.text + " order by VAJ1.VAJ01");
        for (const auto& [name, value] : condition.params)
            select.SetParam(name, value);
        select.Open();
        std::vector<int> rows;
        while (select.Next())
            rows.push_back(select.Value(0).AsInt());
        return rows;
    }

private:
    std::unique_ptr<TestDatabase> m_database;
};

// With the period alone, fees 1, 2, 3 and 6 remain. A begin of 08:00:00.700 binds as 08:00:00, so
// fee 1 booked at 08:00 still counts. P1 covers items 1 and 3, giving fees 1 and 3, since fee 4
// drops on its state. The quoted repay kind is compared as a literal and matches nothing. Fee 6
// has no IAQ1 row, so IsNull counts it as not uploaded.
TEST_P(FeeConditionDbTest, FeeQueryFindsTheRowsOfEachChoice) {
    const struct {
        const char* name;
        std::function<void(FeeQuery&)> choose;
        std::vector<int> rows;
    } cases[] = {
        {"period, valid rows", [](FeeQuery&) {}, {1, 2, 3, 6}},
        {"begin to the second",
         [](FeeQuery& q) { q.begin = At(2026, 1, 10, 8, 0, 0, 700); },
         {1, 2, 3, 6}},
        {"end before the last row", [](FeeQuery& q) { q.end = At(2026, 1, 11, 23); }, {1, 2, 3}},
        {"偿付类别", [](FeeQuery& q) { q.repayKind = "P1"; }, {1, 3}},
        {"收据费别", [](FeeQuery& q) { q.receiptKind = "R2"; }, {2, 3, 6}},
        {"赔付类型", [](FeeQuery& q) { q.payKind = "E1"; }, {1}},
        {"保险费别", [](FeeQuery& q) { q.insuranceKind = "F2"; }, {2, 6}},
        {"quoted value", [](FeeQuery& q) { q.repayKind = "P1' or '1'='1"; }, {}},
        {"自费项目", [](FeeQuery& q) { q.ownPay = "自费项目"; }, {2}},
        {"非自费项目", [](FeeQuery& q) { q.ownPay = "非自费项目"; }, {1, 3, 6}},
        {"未对码", [](FeeQuery& q) { q.extra = "未对码的费用明细"; }, {3}},
        {"已对码", [](FeeQuery& q) { q.extra = "已对码的费用明细"; }, {1, 2, 6}},
        // Uploaded rows show even when refunded since.
        {"已上传", [](FeeQuery& q) { q.extra = "已上传至中心的费用明细"; }, {1, 2, 4}},
        {"未上传", [](FeeQuery& q) { q.extra = "未上传至中心的费用明细"; }, {3, 6}},
        {"上传后更改", [](FeeQuery& q) { q.extra = "上传后更改过对码信息的费用明细"; }, {2}},
        {"不上传", [](FeeQuery& q) { q.extra = "已设置不上传的费用明细"; }, {3}},
        {"婴儿费", [](FeeQuery& q) { q.extra = "婴儿费"; }, {3}},
    };
    for (const auto& c : cases) {
        FeeQuery query = Period();
        c.choose(query);
        EXPECT_EQ(FeeRows(FeeQueryCondition(query)), c.rows) << c.name;
    }
}

// The item search has no period, so only the state clause filters rows. Without the escaping, 5%葡萄
// would also return fee 5 of item 4.
TEST_P(FeeConditionDbTest, ItemSearchMatchesCodesAndNamesByPrefix) {
    const struct {
        const char* typed;
        std::vector<int> rows;
    } cases[] = {
        {"A00", {1, 2, 6}}, // the refunded row 4 stays out
        {"A002 ", {2, 6}},  {"青霉", {1}}, {"维生素", {2, 6}}, {"X_", {3}}, // not XA1
        {"5%葡萄", {3}},                                                    // not 5A葡萄糖
        {"霉素", {}},                                                       // a prefix, not a part
    };
    for (const auto& c : cases)
        EXPECT_EQ(FeeRows(ItemSearchCondition(c.typed)), c.rows) << c.typed;
}

// Each backend runs as its own instance; the PostgreSQL one is skipped in SetUp unless its test
// database is configured.
INSTANTIATE_TEST_SUITE_P(Backends, FeeConditionDbTest,
                         ::testing::Values(SqliteBackend, PostgresBackend));

} // namespace
} // namespace vx::test
