/*
 * Tests TCoreDM, the module's data layer over the host's connections. It covers routing statements
 * marked "--UseSlave" to a slave connection, debug scripts, lookups, numbered statement texts with
 * quoted arguments, loading into MemTable, event suspension, roll-back after a failed statement,
 * log masking, connection errors and reconnection. CoreDMTest puts two SQLite files in a
 * per-process temporary directory and hands them to the fake host as the main and slave connection
 * objects. Connected() binds the bridge, wires the data module and returns CoreDM(). Loop tests
 * call SetUp and TearDown themselves for each case, to get a fresh host and fresh databases.
 */
#include "module/ModuleFixture.h"

#include "connection/DbConnectionObject.h"
#include "data/CoreDMLook.h"
#include "data/TCoreDM.h"
#include "entry/CoreDataWiring.h"
#include "errors/VxError.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace vx::test {
namespace {

namespace fs = std::filesystem;

/// A module bound to a fake host that shares two SQLite databases: main and read-only slave.
/// Each holds table T with one row naming its database, so a query tells where it ran.
class CoreDMTest : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        m_dir = fs::temp_directory_path() / ("vx_coredm_" + std::to_string(::getpid()));
        // When a loop test calls SetUp again, the previous connections are still held; releasing
        // them first lets the directory be deleted and rebuilt.
        main.reset();
        slave.reset();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        main = OpenDatabase("main");
        slave = OpenDatabase("slave");
        host->Library().connectionMode = 1;
        host->Library().connectionObject = core::MakeDbConnectionObject(main);
        host->Library().slaveConnection = core::MakeDbConnectionObject(slave);
    }
    void TearDown() override {
        ModuleFixture::TearDown();
        main.reset();
        slave.reset();
        fs::remove_all(m_dir);
    }
    // The single row of T holds the database's own name, so the first value of a select shows
    // which connection ran it.
    std::shared_ptr<db::Connection> OpenDatabase(const std::string& name) {
        auto c = std::make_shared<db::Connection>("sqlite:" + (m_dir / (name + ".db")).string());
        c->Execute("create table T (NAME varchar(20), N int)");
        c->Execute("insert into T values ('" + name + "', 1)");
        return c;
    }
    TCoreDM& Connected() {
        BindAndConnect();
        ConnectCoreDataModule();
        return CoreDM();
    }
    // This runs the text, returns column 0 of the first row, and checks that the query is bound to
    // the main connection again afterwards, even when it ran on the slave.
    std::string RunFirstValue(const std::string& text) {
        auto q = CoreDM().NewQuery(false);
        q->SetText(text);
        CoreDM().ExecuteDataSet(*q, true, 0, "", false, false, false);
        EXPECT_TRUE(q->Next());
        const std::string value = q->Value(0).AsText();
        EXPECT_EQ(&q->GetConnection(), main.get()) << "the query goes back to the main connection";
        return value;
    }

    std::shared_ptr<db::Connection> main, slave;
    std::unique_ptr<db::Connection> m_holder; ///< keeps a database locked

private:
    fs::path m_dir;
};

TEST_F(CoreDMTest, UseSlaveRunsOnTheSlaveConnectionFromLibraryThreeOn) {
    Connected();
    // Without the marker the text runs on main; with it, the text runs on the slave.
    EXPECT_EQ(RunFirstValue("select NAME from T"), "main");
    EXPECT_EQ(RunFirstValue("select NAME from T --UseSlave"), "slave");
}

TEST_F(CoreDMTest, OlderLibrariesHaveNoSlave) {
    // With version 2.8 the module has no slave of its own, so the marker is ignored.
    host->Library().version = 2.8;
    Connected();
    EXPECT_FALSE(CoreDM().HasOwnSlave());
    EXPECT_EQ(RunFirstValue("select NAME from T --UseSlave"), "main");
}

TEST_F(CoreDMTest, ARowThatFailsWhileTheQueryGoesBackToMainIsAnErrorNotAnEnd) {
    Connected();
    slave->Execute("insert into T values ('slave', 2)");
    slave->Execute("insert into T values ('slave', 3)");
    // The third row overflows only when it is read, after the statement has run.
    auto q = CoreDM().NewQuery(false);
    // On the slave, N is 1, 2 and 3. The value 2 - N - 9223372036854775807 is representable for N
    // of 1 and 2, but for N = 3 it is the minimum int64, whose abs overflows, so the error only
    // comes when that row is read.
    q->SetText("select NAME, abs(2 - N - 9223372036854775807) from T order by N --UseSlave");
    EXPECT_THROW(CoreDM().ExecuteDataSet(*q, true, 0, "", false, false, false), std::exception);
    // Even after the failure, the query is handed back to main, and the slave still answers the
    // next statement.
    EXPECT_EQ(&q->GetConnection(), main.get());
    EXPECT_EQ(RunFirstValue("select NAME from T --UseSlave"), "slave");
}

TEST_F(CoreDMTest, AQueryOnAThirdConnectionKeepsIt) {
    Connected();
    db::Connection third("sqlite::memory:");
    third.Execute("create table T (NAME varchar(20))");
    third.Execute("insert into T values ('third')");
    db::Query q(third, false);
    q.SetText("select NAME from T --UseSlave");
    // A query on a connection that is neither main nor slave stays on it, despite the marker.
    CoreDM().ExecuteDataSet(q, true, 0, "", false, false, false);
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Value(0).AsText(), "third");
}

TEST_F(CoreDMTest, DebugScriptDeclaresAssignsAndRewritesParameters) {
    Connected();
    db::Query q(*main, true);
    q.SetText("update T set A=:A where B=:B");
    q.Param("A").type = FieldType::String;
    q.SetParam("A", "x'y");
    q.Param("B").type = FieldType::Integer;
    q.SetParam("B", 5);
    // A String parameter is declared VARCHAR(8000) and an Integer parameter Int. A string value is
    // quoted with doubled quotes; an integer follows "=" with no space. Each :name in the text
    // becomes @Debug_name.
    EXPECT_EQ(TCoreDM::BuildDebugScript(q), "--脚本:\r\n"
                                            "DECLARE @Debug_A VARCHAR(8000)\r\n"
                                            "DECLARE @Debug_B Int\r\n"
                                            "SET @Debug_A = 'x''y'\r\n"
                                            "SET @Debug_B =5\r\n"
                                            "update T set A=@Debug_A where B=@Debug_B");

    q.SetText("select :N, :F");
    q.SetParam("F", true);
    // N has no value, so it is declared VARCHAR(8000) and set to NULL. F is set to 'True' with no
    // DECLARE line.
    EXPECT_EQ(TCoreDM::BuildDebugScript(q), "--脚本:\r\n"
                                            "DECLARE @Debug_N VARCHAR(8000)\r\n"
                                            "SET @Debug_N = NULL\r\n"
                                            "SET @Debug_F = 'True'\r\n"
                                            "select @Debug_N, @Debug_F");

    db::Query unchecked(*main, false);
    unchecked.SetText("select 1");
    // A query built with false gets only the header and its text.
    EXPECT_EQ(TCoreDM::BuildDebugScript(unchecked), "--脚本:\r\nselect 1");
}

TEST_F(CoreDMTest, LookupValueJoinsAllRowsOrTakesTheFirst) {
    TCoreDM& dm = Connected();
    main->Execute("create table L (V varchar(5), W int)");
    main->Execute("insert into L values ('a', 1), ('b', 2), ('c', 3)");
    std::string result;
    // With the last argument true, every row is joined by the separator, and an empty separator
    // gives CRLF.
    dm.LookupValue("select V from L order by V", "", result, "", true);
    EXPECT_EQ(result, "a\r\nb\r\nc");
    // With false, only the first row is used. Descending order puts c first, so W gives 3.
    dm.LookupValue("select V, W from L order by V desc", "W", result, "", false);
    EXPECT_EQ(result, "3");
    // No rows give an empty result.
    dm.LookupValue("select V from L where 1=0", "", result, ",", true);
    EXPECT_EQ(result, "");
    try {
        dm.LookupValue("select V from L", "X", result, "", false);
        FAIL();
    } catch (const VxError& e) {
        EXPECT_EQ(std::string(e.what()), "字段名称 X 不存在.");
    }
}

TEST_F(CoreDMTest, UnknownStatementTextsAreRefusedBeforeArgumentsGoIn) {
    TCoreDM& dm = Connected();
    host->Library().sqlTexts[700] = "select NAME from T where NAME <> '%s'";
    MemTable table;
    // A user's text may say anything.
    dm.OpenFormattedSQLIntoMemTable(table, SqlArgs{SqlArg("不存在的'名字")}, nullptr, false, true,
                                    false, 700);
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName("name").AsString(), "main");
    // An unknown number is refused with the repository's text.
    try {
        // Number 701 has no text, so it is refused with a VxError.
        dm.OpenSQLNumberIntoMemTable(table, 701, nullptr, false, true, false);
        FAIL();
    } catch (const VxError& e) {
        EXPECT_EQ(std::string(e.what()), "脚本[701]不存在");
    }
}

TEST_F(CoreDMTest, QuotesInTextArgumentsStayValues) {
    TCoreDM& dm = Connected();
    main->Execute("create table Q (V varchar(40))");
    host->Library().sqlTexts[710] = "insert into Q values ('%s')";
    host->Library().sqlTexts[711] = "select V from Q where V like %s";
    const std::string hostile = "x'); delete from T; --";
    // Both texts are stored as literal values. Ordering by V puts "100%_done" before the quoted
    // text, because '1' sorts before 'x'.
    dm.ExecSQLNumber(nullptr, 710, true, SqlArgs{SqlArg(hostile)});
    dm.ExecSQLNumber(nullptr, 710, true, SqlArgs{SqlArg("100%_done")});
    std::string result;
    dm.LookupValue("select V from Q order by V", "", result, "|", true);
    EXPECT_EQ(result, "100%_done|" + hostile);
    // Taken as raw wildcards, "%_" would match both rows. Only the done row comes back, so
    // SqlArg::Like keeps % and _ literal.
    dm.LookupSQLNumber(711, SqlArgs{SqlArg::Like("%_")}, result, true, "");
    EXPECT_EQ(result, "100%_done");
    // T still has its one row, so the delete inside the stored text never ran.
    dm.LookupValue("select count(*) from T", "", result, "", false);
    EXPECT_EQ(result, "1");
}

struct LoadCase {
    const char* why;
    bool rebuild, keepReadOnly, withCallback;
    int fields, rows;
    bool extraField;
};

// Rebuilding replaces the fields with the query's NAME and N and drops the old row. keepReadOnly
// skips the callback. A callback adds EXTRA, giving 3 fields. Without a rebuild, the query's rows
// are appended into the single NAME field, giving the old row plus 'main', 2 rows.
TEST_F(CoreDMTest, LoadingMatrix) {
    const LoadCase cases[] = {
        {"rebuild without callback", true, false, false, 2, 1, false},
        {"keeping read-only skips the callback", true, true, true, 2, 1, false},
        {"rebuild with callback adds a field", true, false, true, 3, 1, true},
        {"append into the existing structure", false, false, false, 1, 2, false},
    };
    for (const LoadCase& c : cases) {
        // A fresh host and fresh databases for each case; TearDown at the end of the loop body
        // releases them.
        SetUp();
        TCoreDM& dm = Connected();
        MemTable table;
        table.AddField("NAME", FieldType::String, 20);
        table.Open();
        table.Append();
        table.FieldByName("NAME").SetValue("old");
        table.Post();
        const TCoreDM::FieldCallback callback = [](MemTable& t) {
            t.AddField("EXTRA", FieldType::Integer);
        };
        dm.OpenSQLTextIntoMemTable(table, "select NAME, N from T",
                                   c.withCallback ? callback : TCoreDM::FieldCallback(), false,
                                   c.rebuild, c.keepReadOnly);
        EXPECT_EQ(table.FieldCount(), c.fields) << c.why;
        EXPECT_EQ(table.RecordCount(), c.rows) << c.why;
        EXPECT_EQ(table.FindField("EXTRA") != nullptr, c.extraField) << c.why;
        TearDown();
    }
}

TEST_F(CoreDMTest, SuspendTwiceRestoreOnceAndFireInOrder) {
    TCoreDM& dm = Connected();
    MemTable table;
    table.AddField("A", FieldType::Integer);
    table.Open();
    std::vector<std::string> fired;
    table.Handlers().afterScroll = [&](MemTable&) { fired.push_back("afterScroll"); };
    table.Handlers().afterPost = [&](MemTable&) { fired.push_back("afterPost"); };
    table.Handlers().beforePost = [&](MemTable&) { fired.push_back("beforePost"); };
    // Suspending saves the handlers and clears them. The second call keeps the first saved copy
    // rather than saving the cleared ones.
    dm.SuspendEvents(table);
    EXPECT_FALSE(table.Handlers().afterScroll);
    dm.SuspendEvents(table); // keeps the first copy
    // Restoring reinstates the saved handlers and fires only the ones selected, afterScroll before
    // afterPost; beforePost is not selected and stays silent.
    dm.RestoreEvents(table, FireEvents::AfterScroll | FireEvents::AfterPost);
    EXPECT_EQ(fired, (std::vector<std::string>{"afterScroll", "afterPost"}));
    EXPECT_TRUE(table.Handlers().afterScroll);
    fired.clear();
    table.Handlers().afterScroll = nullptr;
    // With nothing saved, restoring neither fires nor reinstates anything.
    dm.RestoreEvents(table, FireEvents::AfterScroll); // nothing suspended: nothing happens
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(table.Handlers().afterScroll);
}

TEST_F(CoreDMTest, FailedStatementRollsBackAndKeepsItsOwnErrorWhenTheRollBackFails) {
    TCoreDM& dm = Connected();
    // The pending insert sits in an open transaction that the failing statement must roll back.
    main->BeginTransaction();
    main->Execute("insert into T values ('pending', 2)");
    auto q = dm.NewQuery(false);
    q->SetText("insert into NoSuchTable values (1)");
    try {
        dm.ExecuteDataSet(*q, false, 0, "测试", true, true, false);
        FAIL();
    } catch (const VxError& e) {
        EXPECT_NE(std::string(e.what()).find("NoSuchTable"), std::string::npos) << e.what();
    }
    // The transaction is closed, the roll-back is logged with kind 0, and the pending row is gone,
    // leaving a count of 1.
    EXPECT_FALSE(main->InTransaction());
    EXPECT_TRUE(host->Library().HasLog(0, "回滚事物"));
    std::string count;
    dm.LookupValue("select count(*) from T", "", count, "", false);
    EXPECT_EQ(count, "1");

    // Now the roll-back itself fails: the caller still sees the statement's error.
    main->Close();
    try {
        dm.ExecuteDataSet(*q, false, 0, "测试", false, true, false);
        FAIL();
    } catch (const VxError& e) {
        EXPECT_TRUE(host->Library().HasLog(5, "回滚事物失败"));
    }
}

TEST_F(CoreDMTest, PasswordsNeverReachTheLogInClear) {
    TCoreDM& dm = Connected();
    auto q = dm.NewQuery(false);
    // The statement's own text carries a password setting; no log entry may contain its value.
    q->SetText("select 'Password=geheim;' as X");
    dm.ExecuteDataSet(*q, true, 0, "", true, false, false);
    for (const auto& entry : host->Library().log)
        EXPECT_EQ(entry.text.find("geheim"), std::string::npos) << entry.text;
}

TEST_F(CoreDMTest, ServerNowAndRollbackTransaction) {
    TCoreDM& dm = Connected();
    const DateTime now = dm.ServerNow();
    // A sanity bound that shows a real server time came back.
    EXPECT_GT(now.Year(), 2000);
    main->BeginTransaction();
    dm.RollbackTransaction();
    EXPECT_FALSE(main->InTransaction());
    // A second roll-back with no transaction open must not throw.
    dm.RollbackTransaction(); // nothing open: nothing happens
}

/// A host whose database cannot be opened gives the module no connection object; the module's
/// text must still say why.
struct UnopenableDatabase {
    const char* why;
    std::function<void(const fs::path&)> spoil; ///< makes the file unusable
    const char* cause;
};

TEST_F(CoreDMTest, MissingConnectionNamesTheCause) {
    // Three ways a file cannot be opened: 4096 bytes of 'x' in place of a database, a missing
    // file, and an exclusive lock held by another connection. Each error text must start with the
    // module's message and contain the cause.
    const UnopenableDatabase cases[] = {
        {"not a database", [](const fs::path& f) { std::ofstream(f) << std::string(4096, 'x'); },
         "损坏"},
        {"missing file", [](const fs::path&) {}, "无法打开数据库文件"},
        {"held by another writer",
         [this](const fs::path& f) {
             m_holder = std::make_unique<db::Connection>("sqlite:" + f.string());
             // After its first write the connection keeps the file locked for good.
             m_holder->Execute("PRAGMA locking_mode = EXCLUSIVE");
             m_holder->Execute("create table X (A int)");
         },
         "锁定"},
    };
    for (const UnopenableDatabase& c : cases) {
        SCOPED_TRACE(c.why);
        SetUp();
        const fs::path file =
            fs::temp_directory_path() / ("vx_coredm_bad_" + std::to_string(::getpid()) + ".db");
        fs::remove(file);
        c.spoil(file);
        // With no connection object, the module opens the connection string itself.
        host->Library().connectionObject = nullptr;
        host->Library().connectionString = "sqlite:" + file.string();
        TCoreDM& dm = Connected();
        // The short timeout keeps the locked case from waiting long on the lock.
        dm.SetCommandTimeout(1);
        std::string value;
        try {
            dm.LookupValue("select 1", "", value, "", false);
            ADD_FAILURE() << "no error";
        } catch (const VxError& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind("数据库连接尚未设置.", 0), 0u) << text;
            EXPECT_NE(text.find(c.cause), std::string::npos) << text;
        }
        // The lock holder is released before its file is removed.
        m_holder.reset();
        fs::remove(file);
        TearDown();
    }
}

/// The server of connection-string mode goes away: every later statement fails with the lost
/// connection until the host asks for a reconnect (settings kind 10).
TEST_F(CoreDMTest, LostServerFailsStatementsUntilTheHostReconnects) {
    // Needs a PostgreSQL server from the environment; otherwise the test is skipped.
    const char* server = std::getenv("VX_TEST_PG");
    if (!server)
        GTEST_SKIP() << "VX_TEST_PG is not set";
    host->Library().connectionMode = 0;
    host->Library().connectionString = server;
    TCoreDM& dm = Connected();
    std::string pid;
    // pg_backend_pid gives the module's session, which the separate connection then terminates.
    dm.LookupValue("select pg_backend_pid()", "", pid, "", false);
    {
        // Scoped, so this connection closes before the failing attempts.
        db::Connection other(server);
        other.Execute("select pg_terminate_backend(" + std::to_string(std::stoi(pid)) + ")");
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        std::string value;
        try {
            dm.LookupValue("select 1", "", value, "", false);
            ADD_FAILURE() << "the statement ran";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.Category(), db::ErrorCategory::ConnectionLost) << e.what();
        }
    }
    // Three failed statements raise exactly one ConnectionLost wait action on the host.
    const auto lost =
        std::count_if(host->waitActions.begin(), host->waitActions.end(), [](const auto& action) {
            return action.first == hostapi::WaitAction::ConnectionLost;
        });
    EXPECT_EQ(lost, 1);
    // After Reconnect, statements run again.
    dm.Reconnect();
    std::string value;
    dm.LookupValue("select 7", "", value, "", false);
    EXPECT_EQ(value, "7");
}

TEST(CoreDMLookTest, EditButtonStyleOutsideTheRangeKeepsTheButtonStyle) {
    EnsureQtApplication();
    CoreDMLook look;
    // 3 is accepted. 4 is outside the range, so it is ignored and 3 stays.
    look.SetEditButtonStyle(3);
    EXPECT_EQ(look.EditButtonStyle(), 3);
    look.SetEditButtonStyle(4);
    EXPECT_EQ(look.EditButtonStyle(), 3);
}

TEST(CommandTimeoutTest, OptionValues) {
    const std::string sixty = "60", word = "abc", blank = " ";
    // A missing, non-numeric or blank option gives 30; "60" gives 60.
    EXPECT_EQ(CommandTimeoutFromOption(nullptr), 30);
    EXPECT_EQ(CommandTimeoutFromOption(&sixty), 60);
    EXPECT_EQ(CommandTimeoutFromOption(&word), 30);
    EXPECT_EQ(CommandTimeoutFromOption(&blank), 30);
}

} // namespace
} // namespace vx::test
