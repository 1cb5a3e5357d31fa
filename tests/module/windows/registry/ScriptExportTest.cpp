// The institution upgrade script: its exact text for each target, what is left out when an
// institution has nothing of a kind, and the PostgreSQL and SQLite scripts run on an empty
// database of their kind, where they recreate the institution (twice without duplicates).
#include "module/windows/WindowFixture.h"

#include "db/Query.h"
#include "db/SqlText.h"
#include "demo/DemoSchema.h"
#include "insurance/TIAJ1Reader.h"
#include "text/Gbk.h"
#include "windows/registry/ScriptExport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vx::test {
namespace {

namespace fs = std::filesystem;
using registry::ScriptTarget;

// A fixed time makes the timestamp line in the script predictable, as "--2026-01-02 03:04:05".
const DateTime ExportTime = DateTime::FromParts(2026, 1, 2, 3, 4, 5);

class ScriptExportTest : public WindowFixture {
protected:
    // When OpenDemoHospital skips the test, the inserts must not run, so SetUp returns early.
    void SetUp() override {
        OpenDemoHospital();
        if (IsSkipped())
            return;
        // An institution whose texts carry quotes, with a workstation parameter, a column
        // definition and a component with one program and one element.
        db->Execute("insert into IAA1 (IAA01, IAA02, IAA03, IAA04, IAA05, IAA06, IAA07, IAA08, "
                    "IAA09, ROWNR, IAA01A, ENABL, RONLY) values (9, 'Q9', 'O''Brien保险', null, "
                    "1, 'libQ9.so', '2.0', null, '说明''引号', 9, 0, 0, 1)");
        // Two parameters with quotes to escape. The second has a null IAJ08, which the server
        // script writes as ''.
        db->Execute("insert into IAJ1 (IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08) "
                    "values (901, 9, 'A类', '定点编码', 'H''1', 1, 2, '中心''编码'), "
                    "(902, 9, 'B类', '读卡器端口', 'COM1', 2, 3, null)");
        // One column definition whose IAP10 is null.
        db->Execute("insert into IAP1 (IAP01, IAA01, IAP04, ROWNR, IAP05, IAP06, IAP07, IAP08, "
                    "IAP09, IAP10, IAP11) values (5, 9, 'IAT1', 1, 'JJZF', '基金''支付', 2, 18, "
                    "2, null, '说明')");
        // A component whose ShortCode and FileName match institution 9, so the export finds and
        // includes it. Its UpdateDate is null.
        db->Execute("insert into Core_Components (ID, Code, ShortCode, ShortName, Description, "
                    "ProductID, Enabled, xType, Version, FileName, CreateDate, UpdateDate, "
                    "ROWNR, InternalVer) values (20, 'VXSI.Q9', 'Q9', 'Q''9', '测试', 700, 1, 1, "
                    "'2.0', 'libQ9.so', '2024-06-01 09:30:00', null, 20, 1)");
        // One program of component 20 with a null BeginGroup, which the server script writes as 0.
        db->Execute("insert into Core_Programs (ID, Caption, Description, ProductID, "
                    "ComponentID, Code, xType, SetupPath, ROWNR, BeginGroup, Enabled, ImageIndex) "
                    "values (50, '对''账', null, 700, 20, 1, 1, 'P', 1, null, 1, 3)");
        // One element belonging to program 50.
        db->Execute("insert into Core_ProgramElements (ID, ProductID, ProgramID, Code, Name, "
                    "Description, xRowNum, xType, Enabled) values (80, 700, 50, 'act_A', "
                    "'甲''乙', null, 1, 1, 1)");
    }

    /// The script of institution `id` for `target`, with the steps' wait texts in `steps`.
    std::string Export(int id, ScriptTarget target, std::vector<std::string>* steps = nullptr) {
        // The institutions are loaded into a table and the cursor is moved to `id`; that row is
        // what the script is built from. Wait texts are collected only when `steps` is given.
        auto data = TestData();
        MemTable institutions;
        data->Rows(2154, {}, institutions);
        EXPECT_TRUE(institutions.Locate("IAA01", Variant(id)));
        return registry::BuildInstitutionScript(*data, institutions,
                                                *registry::MakeScriptDialect(target), ExportTime,
                                                [steps](const std::string& text) {
                                                    if (steps)
                                                        steps->push_back(text);
                                                });
    }
};

// `end` follows every line, the last one included, so the expected server script ends in "GO\r\n".
std::string Lines(std::initializer_list<std::string> lines, const char* end) {
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

TEST_P(ScriptExportTest, TheServerScriptHasEveryBlockInItsOwnForm) {
    std::vector<std::string> steps;
    const std::string script = Export(9, ScriptTarget::SqlServer, &steps);
    // One wait text per query, in this order: institution, parameters, column definitions.
    EXPECT_EQ(steps, (std::vector<std::string>{"正在查询保险机构信息...", "正在查询保险参数信息...",
                                               "正在查询保险结算附表列定义..."}));
    const std::string expected = Lines(
        {
            "if not Exists(Select * from IAA1 Where IAA01 = 9)\r\nINSERT INTO IAA1\r\n"
            "     (IAA01, IAA02, IAA03, IAA04, IAA05, IAA06, IAA07, IAA08, IAA09, ROWNR, "
            "RONLY, IAA01A, ENABL)\r\n  Values\r\n     (9, 'Q9', 'O''Brien保险', '', 1, "
            "'libQ9.so', '2.0', '', '说明''引号', 9, 1, 0, 1)\r\nGo\r\n",
            // Both rows with their database values, the workstation one included.
            "if not Exists(Select * from IAJ1 where IAA01 = 9 and IAJ03 = 'A类' and IAJ04 = "
            "'定点编码')\r\nBEGIN\r\n  Declare @Max_IAJ01 INT\r\n"
            "  Exec Core_NewID 'IAJ1', 'IAJ01', @Max_IAJ01 out\r\n"
            "  Insert Into IAJ1(IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08)\r\n"
            "  SELECT @Max_IAJ01, 9, 'A类', '定点编码', 'H''1', 1, 2, '中心''编码'\r\n"
            "END\r\nGo\r\n"
            "if not Exists(Select * from IAJ1 where IAA01 = 9 and IAJ03 = 'B类' and IAJ04 = "
            "'读卡器端口')\r\nBEGIN\r\n  Declare @Max_IAJ01 INT\r\n"
            "  Exec Core_NewID 'IAJ1', 'IAJ01', @Max_IAJ01 out\r\n"
            "  Insert Into IAJ1(IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08)\r\n"
            "  SELECT @Max_IAJ01, 9, 'B类', '读卡器端口', 'COM1', 2, 3, ''\r\n"
            "END\r\nGo\r\n",
            "EXECUTE Insur_IAP1_UPDATE 9, 1, 'IAT1', 'JJZF', '基金''支付', 2, 18, 2, '', '说明', "
            "5\r\nGo\r\n\r\n",
            "--导出 组件信息(VXSI.Q9)",
            "--2026-01-02 03:04:05",
            "",
            "--修改字段长度",
            "if exists(select * from syscolumns where name = 'Code' and length=20 and "
            "object_Name(id)='core_programelements')",
            "begin",
            "  Alter Table core_programelements alter column Code varchar(64)",
            "end",
            "GO",
            "--修改字段长度",
            "if not exists(select * from syscolumns where name = 'InternalVer' and "
            "object_Name(id)='Core_Components')",
            "begin",
            "  ALTER TABLE Core_Components ADD InternalVer INT Default(0) with Values",
            "end",
            "GO",
            "--修改字段长度",
            "if not exists(select * from syscolumns where name = 'InternalVer' and "
            "object_Name(id)='Core_Products')",
            "begin",
            "  ALTER TABLE Core_Products ADD InternalVer INT Default(0) with Values",
            "end",
            "GO",
            "",
            "--删除 组件信息",
            "DELETE FROM Core_Components where ID=20",
            "GO",
            "",
            "--插入 组件信息",
            "INSERT INTO Core_Components(ID, Code, ShortCode, ShortName, Description, ProductID, "
            "Enabled, xType, Version, FileName, CreateDate, UpdateDate, ROWNR, InternalVer)"
            "Values(20, 'VXSI.Q9', 'Q9', 'Q''9', '测试', 700, 1, 1, '2.0', 'libQ9.so', "
            "'2024-06-01 09:30:00', '', 20, 1)",
            "--删除 程序授权元素信息",
            "DELETE FROM Core_ProgramElements where EXISTS(SELECT * FROM Core_Programs WHERE "
            "Core_ProgramElements.ProgramID=id AND ComponentID=20)",
            "GO",
            "",
            "--删除 程序信息",
            "DELETE FROM Core_Programs where ComponentID=20",
            "GO",
            "",
            "--插入 程序信息",
            "INSERT INTO Core_Programs(ID, Caption, Description, ProductID, ComponentID, Code, "
            "xType, SetupPath, ROWNR, BeginGroup, Enabled, ImageIndex)VALUES(50, '对''账', '', "
            "700, 20, 1, 1, 'P', 1, 0, 1, 3)",
            "GO",
            "",
            "--插入 程序授权元素信息",
            "INSERT INTO Core_ProgramElements(ID, ProductID, ProgramID, Code, Name, Description, "
            "xRowNum, xType, Enabled)VALUES(80, 700, 50, 'act_A', '甲''乙', '', 1, 1, 1)",
            "GO",
        },
        "\r\n");
    // The match is exact, including every CRLF.
    EXPECT_EQ(script, expected);
}

TEST_P(ScriptExportTest, ThePortableScriptsCarryTheSameContentAsPlainStatements) {
    for (ScriptTarget target : {ScriptTarget::PostgreSql, ScriptTarget::Sqlite}) {
        const std::string script = Export(9, target);
        SCOPED_TRACE(script);
        // The portable scripts use bare LF and no GO separators.
        EXPECT_EQ(script.find('\r'), std::string::npos);
        EXPECT_EQ(script.find("GO\n"), std::string::npos);
        // A null date here becomes NULL, while the server script writes ''. The IAA1 insert is
        // guarded by "where not exists".
        for (const char* expected :
             {"'O''Brien保险', '', 1, 'libQ9.so', '2.0', '', '说明''引号', 9, 1, 0, 1\n"
              "  where not exists(select * from IAA1 where IAA01 = 9);",
              "select LastID, 9, 'A类', '定点编码', 'H''1', 1, 2, '中心''编码'\n",
              "select LastID, 9, 'B类', '读卡器端口', 'COM1', 2, 3, ''\n", "'基金''支付'",
              "--导出 组件信息(VXSI.Q9)\n--2026-01-02 03:04:05\n\n",
              "DELETE FROM Core_Components where ID=20;\n",
              "'2024-06-01 09:30:00', NULL, 20, 1);\n", "VALUES(50, '对''账', '', 700, 20, 1",
              "VALUES(80, 700, 50, 'act_A', '甲''乙', '', 1, 1, 1);\n"})
            EXPECT_NE(script.find(expected), std::string::npos) << expected;
        // Elements are deleted before programs because their delete finds rows through
        // Core_Programs. In the other order it would find none.
        EXPECT_LT(script.find("DELETE FROM Core_ProgramElements"),
                  script.find("DELETE FROM Core_Programs"))
            << "elements are found through the programs";
    }
}

// A workstation parameter's value on this machine is this machine's: the script carries the
// value the database holds for every workstation.
TEST_P(ScriptExportTest, TheWorkstationFileOfThisMachineStaysOutOfTheScript) {
    // This machine's file gives parameter 902 the value COM9, but the script must still carry the
    // database's COM1.
    const std::string path = TIAJ1Reader::WorkstationFilePath();
    fs::create_directories(fs::path(path).parent_path());
    {
        std::ofstream file(path, std::ios::binary);
        file << "<?xml version=\"1.0\"?><Root><IAA1 IAA01=\"9\"><B类 读卡器端口=\"COM9\"/>"
                "</IAA1></Root>";
    }
    const std::string script = Export(9, ScriptTarget::Sqlite);
    // The file is removed before the checks, so a failing check cannot leave it behind.
    fs::remove(path);
    EXPECT_NE(script.find("'读卡器端口', 'COM1'"), std::string::npos);
    EXPECT_EQ(script.find("COM9"), std::string::npos);
}

TEST_P(ScriptExportTest, WhatAnInstitutionLacksLeavesNoBlock) {
    // Institution 3 has no parameters of its own once they are removed, no columns and a
    // component; an institution without a component says so instead.
    db->Execute("delete from IAJ1 where IAA01 = 9");
    // With parameters, columns and the component gone, only the institution block and the closing
    // comment are left.
    db->Execute("delete from IAP1 where IAA01 = 9");
    db->Execute("delete from Core_Components where ID = 20");
    for (ScriptTarget target :
         {ScriptTarget::SqlServer, ScriptTarget::PostgreSql, ScriptTarget::Sqlite}) {
        const std::string script = Export(9, target);
        // The server script ends its lines with CRLF; the others use LF.
        const std::string end = target == ScriptTarget::SqlServer ? "\r\n" : "\n";
        const std::string comment =
            "--没有编码为(Q9)的组件，未导出组件、程序与程序授权元素信息" + end;
        ASSERT_GE(script.size(), comment.size());
        EXPECT_EQ(script.substr(script.size() - comment.size()), comment);
        EXPECT_EQ(script.find("IAJ1 ("), std::string::npos);
        EXPECT_EQ(script.find("IAJ1("), std::string::npos);
        EXPECT_EQ(script.find("IAP1"), std::string::npos);
        EXPECT_EQ(script.find("ID="), std::string::npos);
        // The institution block directly followed by the comment: no empty blocks between.
        EXPECT_EQ(script.find(end + end + "--没有"), script.find("--没有") - 2 * end.size());
    }
}

TEST_P(ScriptExportTest, TheScriptRecreatesTheInstitutionOnAnEmptyDatabaseOfItsKind) {
    const ScriptTarget target =
        GetParam() == PostgresBackend ? ScriptTarget::PostgreSql : ScriptTarget::Sqlite;
    const std::string script = Export(9, target);
    auto empty = TestDatabase::Create(GetParam());
    ASSERT_TRUE(empty);
    db::Connection& other = empty->Connection();
    // The empty database gets the demo schema built from the source tree.
    host::demo::DemoSchema::Load((fs::path(VX_SOURCE_DIR) / "host" / "demo" / "schema").string())
        .Create(other);
    // Keys already handed out there: the script's rows must take new ones above them.
    other.Execute("insert into Core_KeyCounter (TableName, ColumnName, LastID) values "
                  "('IAJ1', 'IAJ01', 30)");
    // A statement made only of comment lines is not sent. Anything else is executed whole,
    // comments included.
    const auto run = [&] {
        for (const std::string& statement : db::sql::SplitStatements(script)) {
            std::string code;
            std::istringstream lines(statement);
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("--", 0) != 0)
                    code += line + "\n";
            if (code.find_first_not_of(" \n") != std::string::npos)
                other.Execute(statement);
        }
    };
    run();
    // On the second run the guarded inserts find their rows and skip, so nothing is doubled.
    run(); // a second run changes nothing
    // Rows are joined as "a|b|c;" per row, so each result can be compared as one string.
    const auto text = [&](const std::string& sql) {
        db::Query query(other);
        query.SetText(sql);
        query.Open();
        std::string rows;
        while (query.Next()) {
            for (int c = 0; c < query.ColumnCount(); ++c)
                rows += (c ? "|" : "") + query.Value(c).AsText();
            rows += ";";
        }
        return rows;
    };
    EXPECT_EQ(text("select IAA01, IAA02, IAA03, IAA06, IAA09, IAA01A, ENABL, RONLY from IAA1"),
              "9|Q9|O'Brien保险|libQ9.so|说明'引号|0|1|1;");
    // The counter stood at 30, so the two parameters take 31 and 32. The second run did not move
    // it past 32.
    EXPECT_EQ(text("select IAJ01, IAJ03, IAJ04, IAJ05, RONLY, IAJ08 from IAJ1 order by IAJ01"),
              "31|A类|定点编码|H'1|2|中心'编码;32|B类|读卡器端口|COM1|3|;");
    EXPECT_EQ(text("select LastID from Core_KeyCounter where TableName = 'IAJ1'"), "32;");
    // The column definition gets a fresh key, 1, not its source key 5.
    EXPECT_EQ(text("select IAP01, IAA01, IAP05, IAP06, IAP07, IAP08, IAP09 from IAP1"),
              "1|9|JJZF|基金'支付|2|18|2;");
    EXPECT_EQ(text("select ID, ShortCode, ShortName, ProductID, FileName from Core_Components"),
              "20|Q9|Q'9|700|libQ9.so;");
    EXPECT_EQ(text("select ID, Caption, ComponentID from Core_Programs"), "50|对'账|20;");
    EXPECT_EQ(text("select ID, ProgramID, Code, Name from Core_ProgramElements"),
              "80|50|act_A|甲'乙;");
}

// The server script is written in GBK and the others unchanged. Each write leaves no ".tmp" file
// behind.
TEST_P(ScriptExportTest, TheFileIsGbkForTheServerAndUtf8Otherwise) {
    const fs::path folder = fs::temp_directory_path() / ("vx-script-" + GetParam());
    fs::create_directories(folder);
    const std::string text = "--导出 组件信息\r\n";
    for (bool gbk : {true, false}) {
        const fs::path file = folder / (gbk ? "a.Sql" : "b.sql");
        registry::WriteScriptFile(file.string(), text, gbk);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes, gbk ? Utf8ToGbk(text) : text);
        EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    }
    fs::remove_all(folder);
}

TEST_P(ScriptExportTest, TheInsuranceFunctionsOfAServerDatabaseAreExportedAndRecreated) {
    auto data = TestData();
    // SQLite has no stored procedures: the refusal text is returned, and building the script
    // throws the same text.
    if (GetParam() == SqliteBackend) {
        EXPECT_EQ(registry::ProcedureExportRefusal(*data),
                  "SQLite 数据库没有存储过程，无可导出的医保存储过程。");
        EXPECT_EQ(Outcome([&] { registry::BuildProcedureScript(*data); }),
                  "SQLite 数据库没有存储过程，无可导出的医保存储过程。");
        return;
    }
    EXPECT_EQ(registry::ProcedureExportRefusal(*data), "");
    // Only the Insur_ and Core_NewId_ functions are exported, under lower-case names,
    // core_newid_iar01 first. Other_Work stays out.
    db->Execute("create function Insur_Add(a integer, b integer) returns integer "
                "language sql as 'select a + b'");
    db->Execute("create function Core_NewId_IAR01() returns integer language sql as 'select 7'");
    db->Execute("create function Other_Work() returns integer language sql as 'select 1'");
    std::vector<std::string> steps;
    const std::string script = registry::BuildProcedureScript(
        *data, [&](const std::string& text) { steps.push_back(text); });
    EXPECT_EQ(steps, (std::vector<std::string>{"正在导出存储过程(core_newid_iar01)",
                                               "正在导出存储过程(insur_add)"}));
    EXPECT_EQ(script.find("other_work"), std::string::npos);
    EXPECT_NE(script.find("DROP FUNCTION IF EXISTS"), std::string::npos);

    // Run where the functions already exist (dropped and created again) and where they do not.
    auto other = TestDatabase::Create(GetParam());
    ASSERT_TRUE(other);
    // The script runs where the functions already exist, so they are dropped and created again,
    // and where they do not exist.
    for (db::Connection* target : {db.get(), &other->Connection()})
        for (const std::string& statement : db::sql::SplitStatements(script))
            target->Execute(statement);
    db::Query query(other->Connection());
    query.SetText("select insur_add(2, 3) + core_newid_iar01()");
    query.Open();
    ASSERT_TRUE(query.Next());
    // 2 + 3 from insur_add plus 7 from core_newid_iar01 gives 12.
    EXPECT_EQ(query.Value(0).AsInt(), 12);
}

// Each TEST_P runs on both backends.
INSTANTIATE_TEST_SUITE_P(Backends, ScriptExportTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
