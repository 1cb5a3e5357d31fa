// The paging procedure of the catalogue window: which texts it accepts and the statement it
// makes of them, and the pages it returns on every backend.
#include "HostTestDatabase.h"

#include "db/Query.h"
#include "demo/DemoSchema.h"
#include "errors/VxError.h"
#include "sql/CatalogueProcedures.h"
#include "sql/HostProcedures.h"

#include <gtest/gtest.h>

#include <functional>

namespace vx::host::test {
namespace {

// Each case gives the columns, condition and order text and either the statement expected back or
// "" for a refusal. Page 3 with size 10 gives limit 10 offset 20, that is (3 - 1) * 10. IAA01=2 is
// spaced out to IAA01 = 2, desc becomes DESC, an empty condition becomes 1 = 1, and an empty order
// drops the order by clause. Semicolons, quoted strings, or, a trailing and, a subquery among the
// columns, and NULLS are refused.
TEST(PageQueryTextTest, OnlyCheckedNamesAndNumbersBecomeTheStatement) {
    struct Case {
        const char* columns;
        const char* condition;
        const char* order;
        const char* statement; ///< "" when refused
    };
    const Case cases[] = {
        {"*", "IAA01 = 1", "IAH01 ASC",
         "select * from IAH1 where IAA01 = 1 order by IAH01 ASC limit 10 offset 20"},
        {"IAH01, IAH04", "IAA01=2 and IAH31 = -1", "IAH04 desc, IAH01",
         "select IAH01, IAH04 from IAH1 where IAA01 = 2 and IAH31 = -1 order by IAH04 DESC, "
         "IAH01 limit 10 offset 20"},
        {"*", "", "", "select * from IAH1 where 1 = 1 limit 10 offset 20"},
        {"*", "IAA01 = 1; delete from IAH1", "IAH01", ""},
        {"*", "IAA01 = '1'", "IAH01", ""},
        {"*", "IAA01 = 1 or 1 = 1", "IAH01", ""},
        {"*", "IAA01 = 1 and", "IAH01", ""},
        {"IAH01, (select 1)", "IAA01 = 1", "IAH01", ""},
        {"*", "IAA01 = 1", "IAH01; drop table IAH1", ""},
        {"*", "IAA01 = 1", "IAH01 ASC NULLS", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition + std::string(" / ") + c.columns + " / " + c.order);
        std::string statement;
        try {
            // The arguments are table, columns, condition, order, page 3, size 10, and false for a
            // page of rows rather than a count.
            statement = PageQueryText("IAH1", c.columns, c.condition, c.order, 3, 10, false);
        } catch (const VxError&) {
            // A refusal is a VxError. Clearing the statement makes a refusal compare equal to the
            // "" in the table.
            statement.clear();
        }
        EXPECT_EQ(statement, c.statement);
    }
    // With the last argument true, the statement is a plain count with no ordering or paging.
    EXPECT_EQ(PageQueryText("IAH1", "*", "IAA01 = 1", "IAH01", 1, 10, true),
              "select count(*) from IAH1 where IAA01 = 1");
    // Page 0, size 0, and a table name containing a space are each refused.
    EXPECT_THROW(PageQueryText("IAH1", "*", "", "", 0, 10, false), VxError);
    EXPECT_THROW(PageQueryText("IAH1", "*", "", "", 1, 0, false), VxError);
    EXPECT_THROW(PageQueryText("IAH1 x", "*", "", "", 1, 10, false), VxError);
}

// Runs once per backend. When the backend is skipped, SetUp stops before creating the schema or
// any rows.
class CatalogueProceduresTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        // Registers the host procedures that the exec statements below call.
        RegisterHostProcedures();
        demo::DemoSchema::Load(SchemaDirectory()).Create(Db());
        // Institution 1 gets four items (ids 1, 2, 3 and 5, codes A1, A2, A3 and A5) and
        // institution 2 gets one. The payment rules in IBP1 belong to items 2 and 3.
        Db().Execute("insert into IAH1 (IAH01, IAA01, IAH04, IAH05) values (1, 1, 'A1', 'a'), "
                     "(2, 1, 'A2', 'b'), (3, 1, 'A3', 'c'), (4, 2, 'B1', 'd'), (5, 1, 'A5', 'e')");
        Db().Execute("insert into IBP1 (IBP01, IAH01, IBP03) values (1, 2, '在职'), "
                     "(2, 3, '退休')");
    }
    // Asks the procedure for the IAH04 codes of institution 1, ordered by IAH01. The last
    // argument, 0, requests rows rather than a count.
    std::vector<std::string> Page(int page, int size) {
        db::Query query(Db());
        query.SetText("exec Core_PageQuery 'IAH1', 'IAH04', 'IAA01 = 1', 'IAH01 ASC', " +
                      std::to_string(page) + ", " + std::to_string(size) + ", 0");
        query.Open();
        std::vector<std::string> codes;
        while (query.Next())
            codes.push_back(query.Value(0).AsText());
        return codes;
    }
};

TEST_P(CatalogueProceduresTest, CountsAndPagesTheRowsOfTheCondition) {
    db::Query count(Db());
    // With the last argument 1, the procedure answers one row of totals. Four matching rows at 3
    // per page give TotalPageCount 2, since 4 / 3 rounds up.
    count.SetText("exec Core_PageQuery 'IAH1', '*', 'IAA01 = 1', 'IAH01 ASC', 1, 3, 1");
    count.Open();
    ASSERT_TRUE(count.Next());
    EXPECT_EQ(count.Value("TotalCount").AsInt(), 4);
    EXPECT_EQ(count.Value("TotalPageCount").AsInt(), 2);
    EXPECT_EQ(Page(1, 3), (std::vector<std::string>{"A1", "A2", "A3"}));
    EXPECT_EQ(Page(2, 3), (std::vector<std::string>{"A5"}));
    // A page past the end is empty rather than an error.
    EXPECT_TRUE(Page(3, 3).empty());
}

TEST_P(CatalogueProceduresTest, DeletingAnItemTakesItsPaymentRules) {
    // Deleting item 2 removes it from the pages and removes its payment rule. The rule of item 3
    // remains, so one rule is left.
    Db().Execute("exec Insur_IAH1_Delete 2");
    EXPECT_EQ(Page(1, 10), (std::vector<std::string>{"A1", "A3", "A5"}));
    db::Query rules(Db());
    rules.SetText("select count(*) from IBP1");
    rules.Open();
    ASSERT_TRUE(rules.Next());
    EXPECT_EQ(rules.Value(0).AsInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, CatalogueProceduresTest,
                         testing::Values(SqliteBackend, PostgresBackend));

} // namespace
} // namespace vx::host::test
