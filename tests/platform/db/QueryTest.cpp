// Query behaviour that does not depend on the backend, on an in-memory SQLite database.
#include "db/Query.h"
#include "db/Procedures.h"

#include <gtest/gtest.h>

namespace vx::db {
namespace {

// Each test gets its own in-memory SQLite connection, so no data carries over between tests. The
// procedure registry is global, so each test unregisters the names it registers.
class QueryTest : public ::testing::Test {
protected:
    Connection m_db{"Provider=SQLite;Data Source=:memory:"};
};

TEST_F(QueryTest, ParameterListFollowsTheTextAndTheCheckingSwitch) {
    Query query(m_db);
    // Names match case-blind, so :A repeats :a and the list holds two entries in first-seen order.
    // The word output after :Out makes that parameter InputOutput.
    query.SetText("exec P :a, :Out output, :A");
    ASSERT_EQ(query.Parameters().size(), 2u);
    EXPECT_EQ(query.Parameters()[0].name, "a");
    EXPECT_EQ(query.Parameters()[0].direction, ParamDirection::Input);
    EXPECT_EQ(query.Param("OUT").direction, ParamDirection::InputOutput);

    query.SetText("select :x");
    query.SetParam("x", 5);
    query.Open();
    ASSERT_TRUE(query.Next());
    EXPECT_EQ(query.Value(0).AsInt(), 5);

    // Unchecked, the text reaches SQLite as it is, whose own unbound parameter is null.
    query.SetCheckParameters(false);
    // Turning checking off also empties the parameter list, so no earlier value is bound.
    EXPECT_TRUE(query.Parameters().empty());
    EXPECT_EQ(query.FindParam("x"), nullptr);
    query.Open();
    ASSERT_TRUE(query.Next());
    EXPECT_TRUE(query.Value(0).IsNull());
}

TEST_F(QueryTest, MissingParametersAndClosedQueriesAreErrors) {
    Query query(m_db, false);
    query.SetText("select 1");
    // Next on a query that was never opened is an error, not an empty result.
    EXPECT_THROW(query.Next(), DbError);
    EXPECT_THROW(query.Param("x"), DbError);

    ProcedureRegistry::Global().RegisterProcedure("vx_query_noop",
                                                  [](Connection&, ProcedureCall&) {});
    query.SetText("exec vx_query_noop :x");
    try {
        query.ExecSQL();
        FAIL();
    } catch (const DbError& e) {
        // The error must name the parameter x that the text uses.
        EXPECT_NE(std::string(e.what()).find("x"), std::string::npos);
    }
    ProcedureRegistry::Global().UnregisterProcedure("vx_query_noop");
}

TEST_F(QueryTest, HandlerFailuresReachTheEventsAsDatabaseErrors) {
    ProcedureRegistry::Global().RegisterProcedure(
        "vx_query_fails", [](Connection&, ProcedureCall&) { throw VxError("医保中心拒绝"); });
    std::string seen;
    // The after-execute callback gets null on success and the DbError on failure. The handler's
    // VxError message must reach it unchanged as the server message.
    m_db.SetAfterExecute([&seen](const std::string&, const DbError* error) {
        seen = error ? error->ServerMessage() : "ok";
    });
    Query query(m_db);
    query.SetText("exec vx_query_fails");
    EXPECT_THROW(query.ExecSQL(), DbError);
    EXPECT_EQ(seen, "医保中心拒绝");
    ProcedureRegistry::Global().UnregisterProcedure("vx_query_fails");
}

TEST_F(QueryTest, OutputArgumentsMustBeMarkedInTheText) {
    ProcedureRegistry::Global().RegisterProcedure(
        "vx_query_out", [](Connection&, ProcedureCall& call) { call.SetOutput(0, 1); });
    Query query(m_db);
    query.SetText("exec vx_query_out :p");
    // The procedure writes output 0. With :p as a plain input this is an error; once :p is marked
    // out, the value comes back through Param.
    EXPECT_THROW(query.ExecSQL(), DbError);
    query.SetText("exec vx_query_out :p out");
    query.ExecSQL();
    EXPECT_EQ(query.Param("p").value.AsInt(), 1);
    ProcedureRegistry::Global().UnregisterProcedure("vx_query_out");
}

} // namespace
} // namespace vx::db
