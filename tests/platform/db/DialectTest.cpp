#include "db/Dialect.h"
#include "db/DbError.h"

#include <gtest/gtest.h>

namespace vx::db {
namespace {

struct RewriteCase {
    const char* input;
    const char* sqlite;
    const char* postgres;
};

TEST(RewriteSql, RewritesServerIdiomsOutsideLiterals) {
    const std::vector<RewriteCase> cases = {
        {"select IsNull(a, 0), isnull (b,'') from T",
         "select COALESCE(a, 0), COALESCE (b,'') from T",
         "select COALESCE(a, 0), COALESCE (b,'') from T"},
        {"select MyIsNull(a), x.isnull from T", "select MyIsNull(a), x.isnull from T",
         "select MyIsNull(a), x.isnull from T"},
        {"select getdate()", "select strftime('%Y-%m-%d %H:%M:%f','now','localtime')",
         "select CAST(statement_timestamp() AS timestamp(3))"},
        {"select * from VAI1 with(nolock) where a=1", "select * from VAI1   where a=1",
         "select * from VAI1   where a=1"},
        {"select * from A WITH ( NOLOCK ),B with (nolock)", "select * from A  ,B  ",
         "select * from A  ,B  "},
        {"select top 5 a from T order by a", "select  a from T order by a LIMIT 5",
         "select  a from T order by a LIMIT 5"},
        {"SELECT DISTINCT TOP (3) a FROM T;", "SELECT DISTINCT  a FROM T LIMIT 3;",
         "SELECT DISTINCT  a FROM T LIMIT 3;"},
        {"select top 1 a from T --UseSlave", "select  a from T LIMIT 1 --UseSlave",
         "select  a from T LIMIT 1 --UseSlave"},
        {"select a from T where b = (select top 1 b from U order by c) and d = 1",
         "select a from T where b = (select  b from U order by c LIMIT 1) and d = 1",
         "select a from T where b = (select  b from U order by c LIMIT 1) and d = 1"},
        {"select top 1 a from (select top 2 b from U) x",
         "select  a from (select  b from U LIMIT 2) x LIMIT 1",
         "select  a from (select  b from U LIMIT 2) x LIMIT 1"},
        {"select top 10 percent a from T", "select top 10 percent a from T",
         "select top 10 percent a from T"},
        {"select [a B], [dbo].[T].x from dbo.T", "select \"a B\", \"T\".x from T",
         "select \"a b\", \"t\".x from T"},
        {"select N'中文', n'x'", "select '中文', 'x'", "select '中文', 'x'"},
        {"select 'IsNull( getdate() with(nolock) top 1 dbo.x [y]' -- isnull(",
         "select 'IsNull( getdate() with(nolock) top 1 dbo.x [y]' -- isnull(",
         "select 'IsNull( getdate() with(nolock) top 1 dbo.x [y]' -- isnull("},
        {"select :p, a::int from T", "select :p, a::int from T", "select :p, a::int from T"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RewriteSql(c.input, SqlDialect::Sqlite), c.sqlite) << c.input;
        EXPECT_EQ(RewriteSql(c.input, SqlDialect::Postgres), c.postgres) << c.input;
    }
}

TEST(TranslateStatement, RecognisesTheTranCountRollback) {
    for (const char* text : {"IF @@TRANCOUNT>0 ROLLBACK TRAN", "if @@trancount > 0 rollback",
                             "  If @@TranCount>0 Rollback Transaction ;"}) {
        EXPECT_EQ(TranslateStatement(text, SqlDialect::Sqlite).kind,
                  StatementPlan::Kind::RollbackIfInTransaction)
            << text;
    }
    EXPECT_EQ(TranslateStatement("IF @@TRANCOUNT>1 ROLLBACK TRAN", SqlDialect::Sqlite).kind,
              StatementPlan::Kind::Sql);
}

TEST(TranslateStatement, ReadsProcedureCalls) {
    const auto plan = TranslateStatement(
        "exec dbo.ZAM1_UPDATE :ZAL01, 'it''s', -12, 3.25, 1.23456, NULL, :NewZAM01 output;",
        SqlDialect::Postgres);
    ASSERT_EQ(plan.kind, StatementPlan::Kind::Procedure);
    EXPECT_EQ(plan.routine, "ZAM1_UPDATE");
    ASSERT_EQ(plan.arguments.size(), 7u);
    EXPECT_EQ(plan.arguments[0].parameterName, "ZAL01");
    EXPECT_FALSE(plan.arguments[0].output);
    EXPECT_EQ(plan.arguments[1].literal.AsText(), "it's");
    EXPECT_EQ(plan.arguments[2].literal.Type(), VariantType::Int);
    EXPECT_EQ(plan.arguments[2].literal.AsInt(), -12);
    EXPECT_EQ(plan.arguments[3].literal.Type(), VariantType::Currency);
    EXPECT_EQ(plan.arguments[4].literal.Type(), VariantType::Double);
    EXPECT_TRUE(plan.arguments[5].literal.IsNull());
    EXPECT_TRUE(plan.arguments[6].output);

    const auto bare = TranslateStatement("EXECUTE [Insur_AutoMatch]", SqlDialect::Sqlite);
    EXPECT_EQ(bare.routine, "Insur_AutoMatch");
    EXPECT_TRUE(bare.arguments.empty());
}

TEST(TranslateStatement, RejectsProcedureCallsItCannotBind) {
    for (const char* text : {"exec P @x", "exec P 1 2", "exec P 1,", "exec @r = P 1",
                             "exec ('select 1')", "exec P 1; select 2"}) {
        try {
            TranslateStatement(text, SqlDialect::Sqlite);
            ADD_FAILURE() << "accepted " << text;
        } catch (const DbError& e) {
            EXPECT_EQ(e.Category(), ErrorCategory::Syntax) << text;
        }
    }
}

TEST(TranslateStatement, CallsOnlyRegisteredScalarFunctions) {
    const ScalarLookup known = [](std::string_view name) { return name == "Get_SYS_DBVer"; };
    const auto plan =
        TranslateStatement("select dbo.Get_SYS_DBVer() as Ver", SqlDialect::Sqlite, known);
    ASSERT_EQ(plan.kind, StatementPlan::Kind::ScalarFunction);
    EXPECT_EQ(plan.routine, "Get_SYS_DBVer");
    EXPECT_EQ(plan.columnName, "Ver");
    for (const char* text :
         {"select count(*)", "select dbo.Get_SYS_DBVer() + 1", "select dbo.Get_SYS_DBVer() from T"})
        EXPECT_EQ(TranslateStatement(text, SqlDialect::Sqlite, known).kind,
                  StatementPlan::Kind::Sql)
            << text;
}

} // namespace
} // namespace vx::db
