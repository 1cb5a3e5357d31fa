// The server-dialect idioms, procedures and typed literals, executed on every backend.
#include "BackendContext.h"

#include "db/Procedures.h"
#include "db/Query.h"
#include "db/SqlLiteral.h"

namespace vx::db::testing {
namespace {

class Dialect : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        Exec("create table T (id int primary key, v varchar(20), amount decimal(18,4))");
        Exec("insert into T values (1, 'one', 1.5); insert into T values (2, null, 2.25); "
             "insert into T values (3, 'three', null)");
    }
};

TEST_P(Dialect, ServerIdiomsAreRewrittenAndRun) {
    struct Case {
        const char* statement;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"select IsNull(v, 'none') from T with(nolock) where id = 2", {"none"}},
        {"select ISNULL(v,'-') from T WITH (NOLOCK) order by id", {"one", "-", "three"}},
        {"select top 2 id from T order by id desc", {"3", "2"}},
        {"select distinct top (1) id from T order by id", {"1"}},
        {"select count(*) from (select top 1 id from T with (nolock) order by id) x", {"1"}},
        {"select id from T where id = (select top 1 id from T order by id desc) --top", {"3"}},
        {"select [v] from [dbo].[T] where id = 1", {"one"}},
        {"select v from dbo.T where v = N'three'", {"three"}},
        {"select 'IsNull( with(nolock) top 1 getdate()'", {"IsNull( with(nolock) top 1 getdate()"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        std::vector<std::string> got;
        for (const auto& v : Column(c.statement))
            got.push_back(v.AsText());
        EXPECT_EQ(got, c.expected);
    }
}

TEST_P(Dialect, GetDateGivesTheLocalTimeAsADateTime) {
    Query query(Db(), false);
    query.SetText("SELECT getdate()");
    query.Open();
    EXPECT_EQ(query.Column(0).type, FieldType::DateTime);
    ASSERT_TRUE(query.Next());
    const Variant now = query.Value(0);
    ASSERT_EQ(now.Type(), VariantType::DateTime);
    const auto here = DateTime::Now();
    // Same clock, so the two can differ by a few seconds at most, never by a time zone.
    EXPECT_LT(std::llabs(now.AsDateTime().UnixMs() - here.UnixMs()), 60 * 1000);
}

class Procedures : public Dialect {
protected:
    void TearDown() override {
        for (const char* name : {"vx_test_sum", "vx_test_echo", "vx_test_rows"})
            ProcedureRegistry::Global().UnregisterProcedure(name);
        ProcedureRegistry::Global().UnregisterScalar("Get_SYS_DBVer");
        Dialect::TearDown();
    }
};

TEST_P(Procedures, OutputParametersComeBackAndTheHandlerRunsItsOwnStatements) {
    Exec("create table CallLog (note varchar(40))");
    ProcedureRegistry::Global().RegisterProcedure(
        "Vx_Test_Sum", [](Connection& connection, ProcedureCall& call) {
            const int sum = call.Arg(0).AsInt() + call.Arg(1).AsInt();
            Query log(connection);
            log.SetText("insert into CallLog (note) values (:note)");
            log.SetParam("note", "sum=" + std::to_string(sum));
            log.ExecSQL();
            call.SetOutput(2, sum);
            call.SetRowsAffected(1);
        });
    Query query(Db());
    query.SetText("exec dbo.vx_test_sum :a, :b, :total output");
    ASSERT_EQ(query.Parameters().size(), 3u);
    EXPECT_EQ(query.Param("total").direction, ParamDirection::InputOutput);
    query.SetParam("a", 40).SetParam("b", 2);
    EXPECT_EQ(query.ExecSQL(), 1);
    EXPECT_EQ(query.Param("total").value.AsInt(), 42);
    EXPECT_EQ(Scalar("select note from CallLog").AsText(), "sum=42");
}

TEST_P(Procedures, LiteralArgumentsArriveAsValuesNeverAsSql) {
    std::vector<Variant> received;
    ProcedureRegistry::Global().RegisterProcedure(
        "vx_test_echo", [&received](Connection&, ProcedureCall& call) {
            received.clear();
            for (std::size_t i = 0; i < call.ArgCount(); ++i)
                received.push_back(call.Arg(i));
        });
    Query query(Db());
    query.SetText("EXECUTE vx_test_echo 'x''; drop table T; --', 12, -3.5, NULL, :p, 1e3");
    query.SetParam("p", "参数");
    query.ExecSQL();
    ASSERT_EQ(received.size(), 6u);
    EXPECT_EQ(received[0].AsText(), "x'; drop table T; --");
    EXPECT_EQ(received[1].Type(), VariantType::Int);
    EXPECT_EQ(received[1].AsInt(), 12);
    EXPECT_EQ(received[2].AsCurrency(), *Currency::Parse("-3.5"));
    EXPECT_TRUE(received[3].IsNull());
    EXPECT_EQ(received[4].AsText(), "参数");
    EXPECT_EQ(received[5].AsDouble(), 1000.0);
    EXPECT_TRUE(Db().HasTable("T"));
}

TEST_P(Procedures, HandlerRowsAreOfferedByTheQuery) {
    ProcedureRegistry::Global().RegisterProcedure(
        "vx_test_rows", [](Connection& connection, ProcedureCall& call) {
            Query rows(connection);
            rows.SetText("select id, v from T where id <= :max order by id");
            rows.SetParam("max", call.Arg(0));
            rows.Open();
            call.SetRows(RowSet::ReadAll(rows));
        });
    Query query(Db());
    query.SetText("exec vx_test_rows 2");
    query.Open();
    ASSERT_EQ(query.ColumnCount(), 2);
    EXPECT_EQ(query.Column(1).type, FieldType::String);
    EXPECT_EQ(query.Column(1).size, 20);
    std::vector<std::string> seen;
    while (query.Next())
        seen.push_back(query.Value("id").AsText() + ":" + query.Value("v").AsText());
    EXPECT_EQ(seen, (std::vector<std::string>{"1:one", "2:"}));
}

TEST_P(Procedures, UnknownProcedureIsAnErrorNamingIt) {
    try {
        Exec("exec No_Such_Proc 1");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("No_Such_Proc"), std::string::npos) << e.what();
    }
}

TEST_P(Procedures, DatabaseVersionComesFromTheRegisteredFunction) {
    Exec("create table SYS_SETTINGS (name varchar(30) primary key, setting varchar(30))");
    Exec("insert into SYS_SETTINGS values ('DBVer', '5.2.1')");
    ProcedureRegistry::Global().RegisterScalar(
        "Get_SYS_DBVer", [](Connection& connection, const std::vector<Variant>&) {
            Query query(connection);
            query.SetText("select setting from SYS_SETTINGS where name = :name");
            query.SetParam("name", "DBVer");
            query.Open();
            return query.Next() ? query.Value(0) : Variant();
        });
    EXPECT_EQ(Scalar("select dbo.Get_SYS_DBVer()").AsText(), "5.2.1");
    Query aliased(Db(), false);
    aliased.SetText("SELECT dbo.Get_SYS_DBVer() AS Ver");
    aliased.Open();
    EXPECT_EQ(aliased.Column(0).name, "Ver");
}

TEST_P(Dialect, QuotedAndLikeLiteralsMatchLiterally) {
    const std::string tricky = "a'b%c_d\\e[f]!g";
    Exec("create table L (id int primary key, v varchar(40))");
    Exec("insert into L values (1, " + QuoteText(tricky) + ")");
    Query insert(Db());
    insert.SetText("insert into L values (:id, :v)");
    const std::vector<std::string> others = {"50%off", "500ff", "5_0", "5x0", "a!b", "a[1]", "a1"};
    for (std::size_t i = 0; i < others.size(); ++i) {
        insert.SetParam("id", int(i) + 2).SetParam("v", others[i]);
        insert.ExecSQL();
    }
    EXPECT_EQ(Scalar("select v from L where id = 1").AsText(), tricky);
    EXPECT_EQ(Scalar("select id from L where v = " + QuoteText(tricky)).AsInt(), 1);

    struct Case {
        std::string value;
        LikeMatch match;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"50%", LikeMatch::StartsWith, {"50%off"}},
        {"5_0", LikeMatch::Exact, {"5_0"}},
        {"!", LikeMatch::Contains, {"a'b%c_d\\e[f]!g", "a!b"}},
        {"[1]", LikeMatch::EndsWith, {"a[1]"}},
        {"\\e[f", LikeMatch::Contains, {tricky}},
        {"'b%", LikeMatch::Contains, {tricky}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::vector<std::string> got;
        for (const auto& v : Column("select v from L where v like " +
                                    LikeLiteral(c.value, c.match) + " order by id"))
            got.push_back(v.AsText());
        EXPECT_EQ(got, c.expected);
    }
}

TEST_P(Dialect, DateAndNumberLiteralsCompareWithBoundValues) {
    Exec("create table D (id int primary key, at " + Ctx().DateTimeType() + ", n float)");
    const DateTime at = DateTime::FromParts(2024, 3, 1, 8, 30, 0);
    Query insert(Db());
    insert.SetText("insert into D values (1, :at, :n)");
    insert.SetParam("at", at).SetParam("n", 0.1);
    insert.ExecSQL();
    EXPECT_EQ(
        Scalar("select id from D where at = " + DateLiteral(at) + " and n = " + NumberLiteral(0.1))
            .AsInt(),
        1);
    EXPECT_EQ(Scalar("select count(*) from D where at < " +
                     DateLiteral(DateTime::FromParts(2024, 3, 1, 8, 29, 59)))
                  .AsInt(),
              0);
}

INSTANTIATE_TEST_SUITE_P(Backends, Dialect, ::testing::ValuesIn(AllBackends()), BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, Procedures, ::testing::ValuesIn(AllBackends()), BackendName);

} // namespace
} // namespace vx::db::testing
