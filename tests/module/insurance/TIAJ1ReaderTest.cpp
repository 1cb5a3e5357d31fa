// The parameter store's writing side: save to the database through the host's document
// statement (both backends), the workstation file, the XML answer read back, the SQL script.
#include "module/ModuleFixture.h"
#include "support/TestDatabase.h"

#include "entry/CoreDataWiring.h"

#include "connection/DbConnectionObject.h"
#include "db/Procedures.h"
#include "db/Query.h"
#include "errors/VxError.h"
#include "insurance/TIAJ1Reader.h"
#include "sql/DocumentStatements.h"
#include "xml/XmlDocument.h"

#include <pugixml.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// The process id keeps test processes apart, and the counter keeps fixtures within one process
// apart. The counter is atomic, so two concurrent calls never get the same number: the first call
// gives "<pid>_1", the next "<pid>_2".
std::string Unique() {
    static std::atomic<int> counter{0};
    return std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

// Reads the whole file through its stream buffer, byte for byte. The tests compare this against
// the exact text they wrote, such as Broken.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A module bound to a fake host whose connection is a fresh database (a SQLite file, or a
/// schema of its own in the server of VX_TEST_PG) holding IAJ1 with keys 1, 2 and 5 taken.
class ReaderFixture : public ModuleFixture {
protected:
    // Each subclass calls this from its own SetUp, after ReaderFixture::SetUp has made the host.
    // When the backend is unavailable, GTEST_SKIP returns only from this helper, but gtest then
    // skips the test body because the test is marked skipped.
    void Open(const std::string& backend) {
        m_dir = fs::temp_directory_path() / ("vx_iaj1_" + Unique());
        fs::create_directories(m_dir / "config");
        m_database = TestDatabase::Create(backend);
        if (!m_database)
            GTEST_SKIP() << "VX_TEST_PG 未设置，跳过 PostgreSQL";
        db = m_database->Shared();
        // IAJ01 is the primary key, so a save that reuses a key fails. RONLY defaults to 2, which
        // is the kind the system-setting rows use.
        db->Execute("create table IAJ1 (IAJ01 integer not null primary key, "
                    "IAA01 integer not null, IAJ03 varchar(64) not null, "
                    "IAJ04 varchar(128) not null, IAJ05 varchar(1024), ROWNR integer, "
                    "RONLY integer not null default 2, IAJ08 varchar(1024))");
        // The hospital database's key procedure, reduced to what these rows need.
        db::ProcedureRegistry::Global().RegisterProcedure(
            "Core_NewID", [](db::Connection& connection, db::ProcedureCall& call) {
                // Ignores which table and column it is asked about and returns max(IAJ01)+1 in
                // output slot 2. With keys 1, 2 and 5 taken, the first new row gets 6, and the
                // save test checks for exactly that.
                db::Query largest(connection);
                largest.SetText("select max(IAJ01) from IAJ1");
                largest.Open();
                largest.Next();
                call.SetOutput(2, Variant(largest.Value(0).AsInt64() + 1));
            });
        // Registered here so that the text for statement 2187 can be fetched a few lines below.
        host::RegisterDocumentStatements();
        // Institution 1 gets two settings, and institution 2 gets one with the same category and
        // name. A save for institution 1 can then be shown to leave institution 2 alone.
        AddParam(1, 1, "系统设置", "中心地址", "http://centre", 2);
        AddParam(2, 1, "系统设置", "密码", "s3cret", 2);
        AddParam(5, 2, "系统设置", "中心地址", "other", 2);
        host->pathInfo.ConfigPath = (m_dir / "config").string() + "/";
        // Mode 1 hands the module the fixture's own connection object, so the module and the test
        // read and write the same SQLite file or schema.
        host->Library().connectionMode = 1;
        host->Library().connectionObject = core::MakeDbConnectionObject(db);
        // Ordering by category, ROWNR and key gives institution 1 the rows 中心地址 (key 1) then 密码
        // (key 2). The script test's block order and the ReadXML test both depend on this order.
        host->Library().sqlTexts[2186] =
            "select IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08 from IAJ1 "
            "where IAA01 = %d order by IAJ03, ROWNR, IAJ01";
        // Statement 2187 is the save: the whole reader document goes in as one bound parameter
        // named Document.
        host->Library().sqlTexts[2187] = host::DocumentStatementText(2187);
        BindAndConnect();
        ConnectCoreDataModule();
    }
    // The module is torn down before the connection and the test database are released, and the
    // folder is removed last.
    void TearDown() override {
        ModuleFixture::TearDown();
        db.reset();
        m_database.reset();
        fs::remove_all(m_dir);
    }

    // Uses bound parameters. Every row gets ROWNR 1 and a null IAJ08, and the kind goes into
    // RONLY.
    void AddParam(int key, int institution, const std::string& category, const std::string& name,
                  const std::string& value, int kind) {
        db::Query insert(*db);
        insert.SetText("insert into IAJ1 values (:k, :i, :c, :n, :v, 1, :r, null)");
        insert.SetParam("k", key).SetParam("i", institution).SetParam("c", category);
        insert.SetParam("n", name).SetParam("v", value).SetParam("r", kind);
        insert.ExecSQL();
    }
    /// Appends a row as the parameter window does: no key yet.
    static void Append(TIAJ1Reader& reader, const std::string& category, const std::string& name,
                       const std::string& value, int kind) {
        // Leaves IAJ01 unset, so saving has to draw a key from Core_NewID. ROWNR 9 marks rows
        // added this way, which the save test checks.
        MemTable& rows = reader.Rows();
        rows.Append();
        rows.FieldByName("IAA01").SetAsInteger(reader.Institution());
        rows.FieldByName("IAJ03").SetAsString(category);
        rows.FieldByName("IAJ04").SetAsString(name);
        rows.FieldByName("IAJ05").SetAsString(value);
        rows.FieldByName("ROWNR").SetAsInteger(9);
        rows.FieldByName("RONLY").SetAsInteger(kind);
        rows.Post();
    }
    static void SetValue(TIAJ1Reader& reader, const std::string& category, const std::string& name,
                         const std::string& value) {
        // If the row is missing, the fatal assertion ends only this helper and the calling test
        // keeps running.
        ASSERT_TRUE(reader.Rows().Locate("IAJ03;IAJ04", {Variant(category), Variant(name)}));
        reader.Rows().Edit();
        reader.Rows().FieldByName("IAJ05").SetAsString(value);
        reader.Rows().Post();
    }
    fs::path WorkstationFile() const { return m_dir / "config" / "SSCofig.Xml"; }
    // The names are sorted so checks do not depend on directory order. The kept-aside copy
    // "SSCofig.Xml.bad-..." therefore always sorts after "SSCofig.Xml".
    std::vector<std::string> ConfigFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir / "config"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Looks in both the text and the title of each host log entry.
    bool LogMentions(const std::string& text) const {
        for (const auto& entry : host->Library().log)
            if (entry.text.find(text) != std::string::npos ||
                entry.title.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::shared_ptr<db::Connection> db;

private:
    fs::path m_dir;
    std::unique_ptr<TestDatabase> m_database;
};

// Each test runs once per backend name given at the instantiation below.
class ReaderSaveTest : public ReaderFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ReaderFixture::SetUp();
        Open(GetParam());
    }
};

// The quotes in both values test that saving escapes them. GetValue leaves the cursor on the row
// it found, so the IAJ01 check reads the appended row: 5 + 1 = 6.
TEST_P(ReaderSaveTest, SavedRowsComeBackWithNewKeysFromTheCounter) {
    TIAJ1Reader reader;
    reader.SetInstitution(1);
    SetValue(reader, "系统设置", "中心地址", "http://centre/it's");
    Append(reader, "读卡", "端口", "O'Brien's COM3", 2);
    reader.Save();

    TIAJ1Reader again;
    again.SetInstitution(1);
    EXPECT_EQ(again.Rows().RecordCount(), 3);
    EXPECT_EQ(again.GetValue("系统设置", "中心地址"), "http://centre/it's");
    EXPECT_EQ(again.GetValue("读卡", "端口"), "O'Brien's COM3");
    EXPECT_EQ(again.Rows().FieldByName("IAJ01").AsInteger(), 6) << "one above the largest key";
    EXPECT_EQ(again.Rows().FieldByName("ROWNR").AsInteger(), 9);
    EXPECT_TRUE(again.Rows().FieldByName("IAJ08").IsNull());

    // Saving the first reader again finds the new row by its name instead of adding it twice.
    reader.Save();
    again.Reload();
    EXPECT_EQ(again.Rows().RecordCount(), 3);

    TIAJ1Reader other;
    other.SetInstitution(2);
    EXPECT_EQ(other.GetValue("系统设置", "中心地址"), "other") << "other institutions stay";
}

// The new value, its quote-doubled form and the old password must all be absent from the log,
// while the statement name must appear.
TEST_P(ReaderSaveTest, TheDocumentIsBoundSoNoValueReachesTheLog) {
    TIAJ1Reader reader;
    reader.SetInstitution(1);
    SetValue(reader, "系统设置", "密码", "new'secret");
    reader.Save();
    EXPECT_FALSE(LogMentions("new'secret"));
    EXPECT_FALSE(LogMentions("new''secret"));
    EXPECT_FALSE(LogMentions("s3cret"));
    EXPECT_TRUE(LogMentions("Host_Document_2187 :Document")) << "the statement itself is logged";
    TIAJ1Reader again;
    again.SetInstitution(1);
    EXPECT_EQ(again.GetValue("系统设置", "密码"), "new'secret");
}

// The second Item has no IAJ04, so the statement fails as a whole. The first Item is not inserted
// either, and institution 1 keeps its 2 rows.
TEST_P(ReaderSaveTest, AMalformedDocumentChangesNothing) {
    // A row without a name in the middle of the document: the rows before it are not kept.
    const std::string document =
        "<Root><IAJ1><Item IAA01=\"1\" IAJ03=\"甲\" IAJ04=\"一\" IAJ05=\"x\"/>"
        "<Item IAA01=\"1\" IAJ03=\"甲\"/></IAJ1></Root>";
    db::Query query(*db);
    query.SetText(host::DocumentStatementText(2187));
    query.SetParam("Document", document);
    EXPECT_THROW(query.ExecSQL(), std::exception);
    TIAJ1Reader reader;
    reader.SetInstitution(1);
    EXPECT_EQ(reader.Rows().RecordCount(), 2);
}

// The PostgreSQL instances skip when no server is configured.
INSTANTIATE_TEST_SUITE_P(Backends, ReaderSaveTest, ::testing::Values("sqlite", "postgresql"));

class ReaderFileTest : public ReaderFixture {
protected:
    void SetUp() override {
        ReaderFixture::SetUp();
        Open("sqlite");
    }
    /// A machine parameter COM1 in the database and a workstation file cut off in the middle.
    void WithUnreadableFile() {
        AddParam(10, 1, "读卡", "端口", "COM1", 3);
        std::ofstream(WorkstationFile()) << Broken;
    }
    // The 读卡 element is never closed, so this file cannot be parsed.
    static constexpr const char* Broken = "<Root><IAA1 IAA01=\"1\"><读卡 端口=\"COM7\"></Root>";
};

// Institution 1 has only kind-2 rows here, so saving creates no workstation file.
TEST_F(ReaderFileTest, AnInstitutionWithoutMachineParametersLeavesTheFileAlone) {
    TIAJ1Reader reader;
    reader.SetInstitution(1);
    reader.Save();
    EXPECT_FALSE(fs::exists(WorkstationFile()));
}

// Institution 1 edits one kind-3 row and appends another. Institution 2 saves unchanged. The file
// then holds one IAA1 node per institution, in the order they were saved.
TEST_F(ReaderFileTest, MachineValuesGoToTheFileOnePerInstitution) {
    AddParam(10, 1, "读卡", "端口", "COM1", 3);
    AddParam(11, 2, "读卡", "端口", "COM2", 3);
    TIAJ1Reader first;
    first.SetInstitution(1);
    SetValue(first, "读卡", "端口", "本机COM3");
    Append(first, "打印", "打印机", "HP", 3);
    first.Save();
    TIAJ1Reader second;
    second.SetInstitution(2);
    second.Save();

    pugi::xml_document file;
    ASSERT_TRUE(
        file.load_file(WorkstationFile().c_str(), pugi::parse_default | pugi::parse_declaration));
    // parse_declaration makes the XML declaration the first child, so its encoding attribute can
    // be read.
    EXPECT_STREQ(file.first_child().attribute("encoding").value(), "UTF-8") << "declaration";
    std::vector<std::pair<int, std::string>> ports;
    for (pugi::xml_node node : file.child("Root").children("IAA1"))
        ports.emplace_back(node.attribute("IAA01").as_int(),
                           node.child("读卡").attribute("端口").value());
    EXPECT_EQ(ports, (std::vector<std::pair<int, std::string>>{{1, "本机COM3"}, {2, "COM2"}}));
    EXPECT_STREQ(file.child("Root").child("IAA1").child("打印").attribute("打印机").value(), "HP");
    EXPECT_FALSE(file.child("Root").child("IAA1").child("系统设置"))
        << "only machine parameters go to the file";
    EXPECT_EQ(ConfigFiles(), std::vector<std::string>{"SSCofig.Xml"}) << "no temporary left";

    // The workstation value wins over the database's on this machine.
    db->Execute("update IAJ1 set IAJ05 = 'COM9' where IAJ01 = 10");
    TIAJ1Reader again;
    again.SetInstitution(1);
    EXPECT_EQ(again.GetValue("读卡", "端口"), "本机COM3");
}

// Reading treats the broken file as absent and falls back to the database's COM1. Saving moves the
// broken file to a "bad-" name and logs that name at level 5. It then writes a fresh file holding
// COM1.
TEST_F(ReaderFileTest, AnUnreadableFileIsKeptAsideAndReported) {
    WithUnreadableFile();
    TIAJ1Reader reader;
    reader.SetInstitution(1);
    EXPECT_EQ(reader.GetValue("读卡", "端口"), "COM1") << "unreadable counts as absent";
    reader.Save();

    const std::vector<std::string> files = ConfigFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "SSCofig.Xml");
    EXPECT_EQ(files[1].rfind("SSCofig.Xml.bad-", 0), 0u) << files[1];
    EXPECT_EQ(ReadFile(WorkstationFile().parent_path() / files[1]), Broken);
    EXPECT_TRUE(host->Library().HasLog(5, "工作站参数文件"));
    EXPECT_TRUE(LogMentions(files[1]));
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file(WorkstationFile().c_str()));
    EXPECT_STREQ(file.child("Root").child("IAA1").child("读卡").attribute("端口").value(), "COM1");
}

// "1 bad" is not a valid XML name, so writing the replacement fails with VxError. The broken file
// is neither moved nor changed.
TEST_F(ReaderFileTest, AnUnreadableFileStaysWhereItIsWhenNoReplacementCanBeWritten) {
    WithUnreadableFile();
    TIAJ1Reader reader;
    reader.SetInstitution(1);
    Append(reader, "1 bad", "端口", "x", 3);
    EXPECT_THROW(reader.Save(), VxError);
    EXPECT_EQ(ConfigFiles(), std::vector<std::string>{"SSCofig.Xml"});
    EXPECT_EQ(ReadFile(WorkstationFile()), Broken);
}

// The file written by the first save must survive the failed second save unchanged, byte for byte.
TEST_F(ReaderFileTest, ACategoryThatIsNoXmlNameFailsWithoutTouchingTheFile) {
    AddParam(10, 1, "读卡", "端口", "COM1", 3);
    TIAJ1Reader reader;
    reader.SetInstitution(1);
    reader.Save();
    const std::string before = ReadFile(WorkstationFile());
    Append(reader, "1 bad", "端口", "x", 3);
    EXPECT_THROW(reader.Save(), VxError);
    EXPECT_EQ(ReadFile(WorkstationFile()), before);
}

// Institution -100 has no rows. ReadXML fills the target from the document alone, puts the cursor
// on the first row, and does not touch the database. GetValue then moves the cursor to key 2.
TEST_F(ReaderFileTest, TheAnswerDocumentReadsBackIntoAReaderWithColumnsOnly) {
    TIAJ1Reader source;
    source.SetInstitution(1);
    ComPtr<hostapi::TVXXMLDocument> document = core::CreateXmlDocument();
    source.WriteXML(*document);

    TIAJ1Reader target;
    target.SetInstitution(-100);
    EXPECT_EQ(target.Rows().RecordCount(), 0);
    target.ReadXML(*document);
    EXPECT_EQ(target.Rows().RecordCount(), 2);
    EXPECT_EQ(target.Rows().RecNo(), 1);
    EXPECT_EQ(target.GetValue("系统设置", "密码"), "s3cret");
    EXPECT_EQ(target.Rows().FieldByName("IAJ01").AsInteger(), 2);

    ComPtr<hostapi::TVXXMLDocument> empty = core::CreateXmlDocument();
    empty->LoadXML("<Root><Other/></Root>");
    // A document without /Root/IAJ1 raises VxError.
    EXPECT_THROW(target.ReadXML(*empty), VxError);
}

// An empty reader and an institution without rows both give "". Otherwise each row becomes one
// CRLF-separated block that ends with "Go". The block inserts the row only if no row with that
// institution, category and name exists, and takes a fresh key from Core_NewID. Quotes are
// doubled, as in 'it''s', and a null IAJ08 is written as ''. Building the script walks the rows,
// leaving the cursor at Eof.
TEST_F(ReaderFileTest, TheScriptInsertsEachMissingRowWithItsOwnKey) {
    TIAJ1Reader reader;
    EXPECT_EQ(reader.BuildSQLScript(), "") << "no rows, no script";
    reader.SetInstitution(-100);
    EXPECT_EQ(reader.BuildSQLScript(), "");

    reader.SetInstitution(1);
    SetValue(reader, "系统设置", "密码", "it's");
    const std::string block1 =
        "if not Exists(Select * from IAJ1 where IAA01 = 1 and IAJ03 = '系统设置' and IAJ04 = "
        "'中心地址')\r\n"
        "BEGIN\r\n"
        "  Declare @Max_IAJ01 INT\r\n"
        "  Exec Core_NewID 'IAJ1', 'IAJ01', @Max_IAJ01 out\r\n"
        "  Insert Into IAJ1(IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08)\r\n"
        "  SELECT @Max_IAJ01, 1, '系统设置', '中心地址', 'http://centre', 1, 2, ''\r\n"
        "END\r\n"
        "Go\r\n";
    const std::string block2 =
        "if not Exists(Select * from IAJ1 where IAA01 = 1 and IAJ03 = '系统设置' and IAJ04 = "
        "'密码')\r\n"
        "BEGIN\r\n"
        "  Declare @Max_IAJ01 INT\r\n"
        "  Exec Core_NewID 'IAJ1', 'IAJ01', @Max_IAJ01 out\r\n"
        "  Insert Into IAJ1(IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08)\r\n"
        "  SELECT @Max_IAJ01, 1, '系统设置', '密码', 'it''s', 1, 2, ''\r\n"
        "END\r\n"
        "Go\r\n";
    EXPECT_EQ(reader.BuildSQLScript(), block1 + block2);
    EXPECT_TRUE(reader.Rows().Eof());
}

} // namespace
} // namespace vx::test
