// Statements kept prepared by the connection, on every backend: runs with new values, two
// readers of one text at once, parameter lists changed between runs, tables changed under a
// kept statement, and a statement with thousands of parameters.
#include "BackendContext.h"

#include "db/Procedures.h"
#include "db/Query.h"

#include <algorithm>

namespace vx::db::testing {
namespace {

using Reuse = BackendTest;

TEST_P(Reuse, OneTextRunsAgainWithNewValues) {
    Exec("create table R (id int primary key, name varchar(20))");
    Query insert(Db());
    insert.SetText("insert into R values (:id, :name)");
    for (int i = 1; i <= 50; ++i) {
        insert.SetParam("id", i).SetParam("name", i % 2 ? Variant("单") : Variant());
        EXPECT_EQ(insert.ExecSQL(), 1);
    }
    // A second query of the same text shares the kept statement.
    Query again(Db());
    again.SetText("insert into R values (:ID, :Name)");
    again.SetParam("ID", 51).SetParam("NAME", "末");
    again.ExecSQL();
    EXPECT_EQ(Scalar("select count(*) from R").AsInt(), 51);
    EXPECT_EQ(Scalar("select count(name) from R").AsInt(), 26);
    EXPECT_EQ(Scalar("select name from R where id = 51").AsText(), "末");
}

TEST_P(Reuse, TwoReadersOfOneTextReadTheirOwnRows) {
    Exec("create table N (v int)");
    Exec("insert into N values (1), (2), (3), (4)");
    Query first(Db());
    Query second(Db());
    for (Query* q : {&first, &second})
        q->SetText("select v from N where v >= :low order by v");
    first.SetParam("low", 2).Open();
    second.SetParam("low", 3).Open();
    std::vector<int> seen;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(first.Next());
        ASSERT_TRUE(second.Next());
        seen.push_back(first.Value(0).AsInt());
        seen.push_back(second.Value(0).AsInt());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 3, 4}));
    first.Close();
    second.Close();
    // Closed readers hand their statement back; the next run starts from the first row.
    first.SetParam("low", 1).Open();
    ASSERT_TRUE(first.Next());
    EXPECT_EQ(first.Value(0).AsInt(), 1);
}

TEST_P(Reuse, ParameterListChangedBetweenRunsIsFollowed) {
    Exec("create table P (a int, b int)");
    Query q(Db());
    q.SetText("insert into P values (:a, :b)");
    q.SetParam("a", 1).SetParam("b", 2).ExecSQL();
    // Callers may rebuild the list: reversed order, then a parameter missing.
    std::reverse(q.Parameters().begin(), q.Parameters().end());
    q.SetParam("a", 3).SetParam("b", 4).ExecSQL();
    EXPECT_EQ(Scalar("select sum(a * 10 + b) from P").AsInt(), 12 + 34);
    q.Parameters().pop_back();
    EXPECT_THROW(q.ExecSQL(), DbError);
}

TEST_P(Reuse, TableChangedUnderAKeptStatement) {
    Exec("create table C (a int)");
    Exec("insert into C values (1)");
    Query q(Db(), false);
    q.SetText("select * from C");
    q.Open();
    EXPECT_EQ(q.ColumnCount(), 1);
    q.Close();
    Exec("alter table C add b int");
    q.Open();
    EXPECT_EQ(q.ColumnCount(), 2);
}

TEST_P(Reuse, ReopeningForgetsKeptStatements) {
    Exec("create table O (a int)");
    Query q(Db());
    q.SetText("insert into O values (:a)");
    q.SetParam("a", 1).ExecSQL();
    Db().Reopen();
    q.SetParam("a", 2).ExecSQL();
    EXPECT_EQ(Scalar("select sum(a) from O").AsInt(), 3);
}

TEST_P(Reuse, ScalarFunctionRegisteredLaterIsSeen) {
    Query q(Db(), false);
    q.SetText("select vx_reuse_answer()");
    EXPECT_THROW(q.Open(), DbError); // no such function on the server
    ProcedureRegistry::Global().RegisterScalar(
        "vx_reuse_answer", [](Connection&, const std::vector<Variant>&) { return Variant(42); });
    q.Open();
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Value(0).AsInt(), 42);
    ProcedureRegistry::Global().UnregisterScalar("vx_reuse_answer");
}

TEST_P(Reuse, ThousandsOfParametersInOneStatement) {
    Exec("create table V (v int)");
    Exec("insert into V values (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)");
    constexpr int count = 5000;
    std::string text = "select sum(v) from V where v in (";
    for (int i = 0; i < count; ++i)
        text += (i ? ", :p" : ":p") + std::to_string(i);
    Query q(Db());
    q.SetText(text + ")");
    // Only the first, the middle and the last hit a row: each must be bound where it stands.
    for (int i = 0; i < count; ++i) {
        q.Param("p" + std::to_string(i)).type = FieldType::Integer;
        q.SetParam("P" + std::to_string(i), 100 + i);
    }
    q.SetParam("p0", 1).SetParam("p2500", 3).SetParam("p4999", 5);
    q.Open();
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Value(0).AsInt64(), 9);
}

INSTANTIATE_TEST_SUITE_P(Backends, Reuse, ::testing::ValuesIn(AllBackends()), BackendName);

} // namespace
} // namespace vx::db::testing
