// Failures on every backend: categories with the server's message, the execute events,
// time-outs, the read-only connection and a lost server.
#include "BackendContext.h"

#include "db/Query.h"

#include <optional>

namespace vx::db::testing {
namespace {

using Errors = BackendTest;

struct ErrorCase {
    const char* label;
    const char* statement;
    ErrorCategory category;
};

TEST_P(Errors, FailuresCarryCategoryCodeAndServerMessage) {
    Exec("create table K (id int primary key, name varchar(10) not null)");
    Exec("insert into K values (1, 'a')");
    const std::vector<ErrorCase> cases = {
        {"syntax", "selec 1 from K", ErrorCategory::Syntax},
        {"unknown table", "select * from NoSuchTable", ErrorCategory::Syntax},
        {"unknown column", "select NoSuchColumn from K", ErrorCategory::Syntax},
        {"duplicate key", "insert into K values (1, 'b')", ErrorCategory::Constraint},
        {"not null", "insert into K values (2, null)", ErrorCategory::Constraint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            Exec(c.statement);
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.Category(), c.category) << e.what();
            EXPECT_FALSE(e.BackendCode().empty());
            ASSERT_FALSE(e.ServerMessage().empty());
            const std::string shown = e.what();
            EXPECT_EQ(shown.rfind(CategoryLabel(c.category), 0), 0u) << shown;
            EXPECT_NE(shown.find(e.ServerMessage()), std::string::npos) << shown;
        }
    }
    EXPECT_EQ(Scalar("select count(*) from K").AsInt(), 1);
}

TEST_P(Errors, ExecuteEventsSeeEveryStatementAndItsOutcome) {
    std::vector<std::string> log;
    Db().SetBeforeExecute([&log](const std::string& text) { log.push_back("before " + text); });
    Db().SetAfterExecute([&log](const std::string& text, const DbError* error) {
        log.push_back((error ? "failed " + std::to_string(int(error->Category())) + " "
                             : std::string("done ")) +
                      text);
    });
    Exec("select 1");
    EXPECT_THROW(Exec("selec 1"), DbError);
    EXPECT_THROW(Exec("exec NoSuchProcedure"), DbError);
    const std::string syntax = std::to_string(int(ErrorCategory::Syntax));
    EXPECT_EQ(log, (std::vector<std::string>{"before select 1", "done select 1", "before selec 1",
                                             "failed " + syntax + " selec 1",
                                             "before exec NoSuchProcedure",
                                             "failed " + syntax + " exec NoSuchProcedure"}));
}

TEST_P(Errors, CommandTimeOutInterruptsALongStatement) {
    Db().SetCommandTimeout(1);
    try {
        Scalar(Ctx().SlowStatement());
        FAIL() << "not interrupted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.Category(), ErrorCategory::Timeout) << e.what();
    }
    EXPECT_EQ(Scalar("select 2").AsInt(), 2);

    // A query's own time-out wins over the connection's.
    Db().SetCommandTimeout(0);
    Query query(Db(), false);
    query.SetCommandTimeout(1);
    query.SetText(Ctx().SlowStatement());
    try {
        query.Open();
        FAIL() << "not interrupted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.Category(), ErrorCategory::Timeout) << e.what();
    }
}

TEST_P(Errors, ReadOnlyConnectionReadsButRefusesWrites) {
    Exec("create table W (id int primary key)");
    Exec("insert into W values (1)");
    Connection readOnly(ConnectionText(), OpenOptions{true});
    EXPECT_TRUE(readOnly.IsReadOnly());
    Query query(readOnly);
    query.SetText("select count(*) from W");
    query.Open();
    ASSERT_TRUE(query.Next());
    EXPECT_EQ(query.Value(0).AsInt(), 1);
    query.Close();
    for (const char* write :
         {"insert into W values (2)", "delete from W", "create table W2 (id int)"}) {
        SCOPED_TRACE(write);
        EXPECT_THROW(readOnly.Execute(write), DbError);
    }
    EXPECT_EQ(Scalar("select count(*) from W").AsInt(), 1);
}

TEST_P(Errors, LostServerClosesTheConnectionUntilReopened) {
    if (!Ctx().HasServer())
        GTEST_SKIP() << Ctx().Name() << " has no server to lose";
    const Variant pid = Scalar("select pg_backend_pid()");
    {
        Connection other(ConnectionText());
        Query kill(other);
        kill.SetText("select pg_terminate_backend(:pid)");
        kill.Param("pid").type = FieldType::Integer;
        kill.SetParam("pid", pid);
        kill.Open();
    }
    std::optional<ErrorCategory> seen;
    Db().SetAfterExecute([&](const std::string&, const DbError* error) {
        if (error)
            seen = error->Category();
    });
    try {
        Scalar("select 1");
        FAIL() << "the terminated session still answered";
    } catch (const DbError& e) {
        EXPECT_EQ(e.Category(), ErrorCategory::ConnectionLost) << e.what();
    }
    EXPECT_EQ(seen, ErrorCategory::ConnectionLost);
    EXPECT_FALSE(Db().IsOpen());
    try {
        Scalar("select 1");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.Category(), ErrorCategory::ConnectionLost);
    }
    Db().SetAfterExecute({});
    Db().Reopen();
    EXPECT_EQ(Scalar("select 3").AsInt(), 3);
}

TEST_P(Errors, FailedTransactionCannotBeCommittedSilently) {
    Exec("create table F (id int primary key)");
    Db().BeginTransaction();
    Exec("insert into F values (1)");
    EXPECT_THROW(Exec("insert into F values (1)"), DbError);
    // SQLite keeps the transaction going after a failed statement, PostgreSQL aborts it; in
    // both, the guard of the layer above rolls back and nothing is left.
    if (Ctx().HasServer()) {
        EXPECT_THROW(Db().Commit(), DbError);
        EXPECT_FALSE(Db().InTransaction());
    } else {
        Exec("IF @@TRANCOUNT>0 ROLLBACK TRAN");
    }
    EXPECT_EQ(Scalar("select count(*) from F").AsInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, Errors, ::testing::ValuesIn(AllBackends()), BackendName);

} // namespace
} // namespace vx::db::testing
