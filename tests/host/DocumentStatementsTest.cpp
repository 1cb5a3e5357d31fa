/*
 * Checks statement 2187, which saves an XML document of IAJ1 items, on each backend. The fixture
 * builds the empty demo schema with two IAJ1 rows of institution 1 (keys 1 and 7). Save sends a
 * document through the repository's text with the whole XML bound as one parameter. The tests
 * check that rows are matched by key or by name and that new rows draw a key. They also check that
 * a quoted value is stored as data and that each malformed document throws while leaving both rows
 * as they were.
 */
#include "sql/DocumentStatements.h"
#include "HostTestDatabase.h"
#include "db/Query.h"
#include "demo/DemoSchema.h"
#include "errors/VxError.h"
#include "sql/HostProcedures.h"
#include "sql/SqlRepository.h"

#include <gtest/gtest.h>

namespace vx::host::test {
namespace {

/// The demo schema, empty, with two parameters of institution 1 (keys 1 and 7).
class DocumentStatementsTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // BackendTest::SetUp skips when the backend is unavailable, so nothing may touch the
        // database after that.
        if (IsSkipped())
            return;
        // Both registrations happen before any Save, so statement 2187's text has its registered
        // handler to call.
        RegisterHostProcedures();
        RegisterDocumentStatements();
        // Schema and seed rows are committed together, so every test starts from exactly two IAJ1
        // rows.
        db::Transaction transaction(Db());
        demo::DemoSchema::Load(SchemaDirectory()).Create(Db());
        Db().Execute("insert into IAJ1 (IAJ01, IAA01, IAJ03, IAJ04, IAJ05, RONLY) values "
                     "(1, 1, '系统设置', '中心地址', 'old', 2), (7, 1, '读卡', '端口', 'COM1', 3)");
        transaction.Commit();
    }

    /// Runs statement 2187 as the module does: the repository's text, the document bound.
    void Save(const std::string& document) {
        // The file is loaded again for each save, and Text picks the variant for the connection's
        // dialect.
        const SqlRepository repository = SqlRepository::Load(SqlRepository::FindFile(""));
        db::Query query(Db());
        query.SetText(repository.Text(2187, Db().Dialect()));
        query.SetParam("Document", document);
        query.ExecSQL();
    }
    std::string Value(int key) {
        return Scalar(Db(), "select IAJ05 from IAJ1 where IAJ01 = " + std::to_string(key)).AsText();
    }
    int Rows() { return Scalar(Db(), "select count(*) from IAJ1").AsInt(); }
};

TEST_P(DocumentStatementsTest, RowsAreUpdatedByKeyOrNameAndNewOnesDrawAKey) {
    // This is what the XML attribute below decodes to once &apos; becomes a quote. The stored
    // value must equal it and the row count must stay at 3.
    const std::string hostile = "x'); delete from IAJ1; --";
    // Item 1 carries its key, item 2 has no IAJ01 and must find row 7 by IAA01, IAJ03 and IAJ04,
    // and item 3 matches nothing and is inserted.
    Save("<Root><IAJ1>"
         "<Item RecordID=\"1\" IAJ01=\"1\" IAA01=\"1\" IAJ03=\"系统设置\" IAJ04=\"中心地址\" "
         "IAJ05=\"" +
         std::string("x&apos;); delete from IAJ1; --") +
         "\" ROWNR=\"3\" RONLY=\"2\"/>"
         "<Item RecordID=\"2\" IAA01=\"1\" IAJ03=\"读卡\" IAJ04=\"端口\" IAJ05=\"COM3\" "
         "RONLY=\"3\"/>"
         "<Item RecordID=\"3\" IAA01=\"1\" IAJ03=\"打印\" IAJ04=\"打印机\" IAJ05=\"HP\"/>"
         "</IAJ1></Root>");
    // Two updates and one insert: the 2 seed rows plus 1 gives 3.
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Value(1), hostile) << "the value is data, never SQL";
    EXPECT_EQ(Value(7), "COM3") << "a row without a key is found by its name";
    EXPECT_EQ(Value(8), "HP") << "a new row takes the next key";
    // Item 3 sent no RONLY yet is stored with 2, and the IAJ08 it never sent stays null.
    EXPECT_EQ(Scalar(Db(), "select RONLY from IAJ1 where IAJ01 = 8").AsInt(), 2);
    EXPECT_TRUE(Scalar(Db(), "select IAJ08 from IAJ1 where IAJ01 = 8").IsNull());
    // After the seed keys 1 and 7 and the new key 8, the counter must hand out 9 next.
    EXPECT_EQ(NextKey(Db(), "IAJ1", "IAJ01"), 9) << "the counter knows the key it handed out";
}

TEST_P(DocumentStatementsTest, ABadDocumentChangesNothing) {
    struct Case {
        const char* what;
        std::string document;
    };
    const Case cases[] = {
        {"not XML", "<Root><IAJ1>"},
        {"no IAJ1 list", "<Root><Other/></Root>"},
        {"order not a number",
         "<Root><IAJ1><Item IAA01=\"1\" IAJ03=\"a\" IAJ04=\"b\" IAJ05=\"new\"/>"
         "<Item IAA01=\"1\" IAJ03=\"c\" IAJ04=\"d\" ROWNR=\"x\"/></IAJ1></Root>"},
        {"no institution", "<Root><IAJ1><Item IAJ03=\"a\" IAJ04=\"b\"/></IAJ1></Root>"},
        {"no name", "<Root><IAJ1><Item IAA01=\"1\" IAJ03=\"a\"/></IAJ1></Root>"},
    };
    for (const Case& c : cases) {
        // All cases share one fixture, and the count is checked after each one. In the "order not
        // a number" case the first item is valid, so a count of 2 shows that its write was rolled
        // back with the rest.
        EXPECT_THROW(Save(c.document), std::exception) << c.what;
        EXPECT_EQ(Rows(), 2) << c.what;
    }
}

// Needs no database: for both dialects the repository text must be exactly the registered
// handler's text.
TEST(DocumentStatementsRepository, TheRepositoryTextCallsTheRegisteredHandler) {
    const SqlRepository repository = SqlRepository::Load(SqlRepository::FindFile(""));
    EXPECT_EQ(repository.Text(2187, db::SqlDialect::Sqlite), DocumentStatementText(2187));
    EXPECT_EQ(repository.Text(2187, db::SqlDialect::Postgres), DocumentStatementText(2187));
}

// Each suite runs once per backend, and PostgreSQL runs are skipped when it is not configured.
INSTANTIATE_TEST_SUITE_P(Backends, DocumentStatementsTest,
                         ::testing::Values(SqliteBackend, PostgresBackend));

} // namespace
} // namespace vx::host::test
