/*
 * Turns one institution into an SQL script for a chosen database: its IAA1 row, its IAJ1
 * parameters, its IAP1 column definitions, and the Core_Components, Core_Programs and
 * Core_ProgramElements rows of the component whose ShortCode equals the institution's code.
 * MakeScriptDialect picks the ScriptDialect that writes each statement in its target's syntax.
 * BuildInstitutionScript reads the rows through the DataPort and collects the dialect's text as
 * lines, joined with the dialect's line end. Institution, parameter and column statements carry
 * existence tests, and the component part deletes before it inserts. BuildProcedureScript
 * separately dumps the module's PostgreSQL routines, and WriteScriptFile saves either script,
 * converted to GBK when asked.
 */
#include "windows/registry/ScriptExport.h"

#include "data/RowValues.h"
#include "db/SqlLiteral.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "text/Gbk.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace vx::registry {

// Null becomes an empty quoted text, never SQL NULL.
std::string TextLiteral(const vx::Variant& value) {
    return vx::db::QuoteText(value.IsNull() ? std::string() : value.AsText());
}

// Null becomes 0, so a missing ROWNR or parent is written as 0; an IAA01A of 0 reads as no parent
// in the tree.
std::string IntLiteral(const vx::Variant& value) {
    return value.IsNull() ? "0" : vx::db::NumberLiteral(value.AsInt64());
}

namespace {

std::string Text(const ScriptRow& row, const char* field) {
    return TextLiteral(row.Value(field));
}

std::string Int(const ScriptRow& row, const char* field) {
    return IntLiteral(row.Value(field));
}

// Each line, the last one included, is followed by lineEnd; entries holding whole blocks already
// end in their own line ends.
std::string Join(const std::vector<std::string>& lines, const char* lineEnd) {
    std::string text;
    for (const std::string& line : lines)
        text += line + lineEnd;
    return text;
}

/// The hospital server's dialect: batches, the host's procedures, and the texts as its tools
/// have always read them.
class SqlServerDialect final : public ScriptDialect {
public:
    ScriptTarget Target() const override { return ScriptTarget::SqlServer; }
    const char* LineEnd() const override { return "\r\n"; }
    bool Gbk() const override { return true; }

    // Guarded by IAA01 alone, so an institution already present keeps its row untouched. ENABL is
    // written as 1 whatever the source row holds.
    std::string Institution(const ScriptRow& row) const override {
        const std::string id = Int(row, "IAA01");
        return "if not Exists(Select * from IAA1 Where IAA01 = " + id +
               ")\r\nINSERT INTO IAA1\r\n     (IAA01, IAA02, IAA03, IAA04, IAA05, IAA06, IAA07, "
               "IAA08, IAA09, ROWNR, RONLY, IAA01A, ENABL)\r\n  Values\r\n     (" +
               id + ", " + Text(row, "IAA02") + ", " + Text(row, "IAA03") + ", " +
               Text(row, "IAA04") + ", " + Int(row, "IAA05") + ", " + Text(row, "IAA06") + ", " +
               Text(row, "IAA07") + ", " + Text(row, "IAA08") + ", " + Text(row, "IAA09") + ", " +
               Int(row, "ROWNR") + ", " + Int(row, "RONLY") + ", " + Int(row, "IAA01A") +
               ", 1)\r\nGo\r\n";
    }

    // The institution id comes from the caller, not from the row. A parameter counts as present
    // when IAA01, IAJ03 and IAJ04 all match.
    std::string Parameter(int institution, const ScriptRow& row) const override {
        const std::string id = std::to_string(institution);
        // Every row draws its own key: one key plus the row's position would take keys the
        // counter hands out again later.
        return "if not Exists(Select * from IAJ1 where IAA01 = " + id +
               " and IAJ03 = " + Text(row, "IAJ03") + " and IAJ04 = " + Text(row, "IAJ04") +
               ")\r\nBEGIN\r\n  Declare @Max_IAJ01 INT\r\n"
               "  Exec Core_NewID 'IAJ1', 'IAJ01', @Max_IAJ01 out\r\n"
               "  Insert Into IAJ1(IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08)\r\n"
               "  SELECT @Max_IAJ01, " +
               id + ", " + Text(row, "IAJ03") + ", " + Text(row, "IAJ04") + ", " +
               Text(row, "IAJ05") + ", " + Int(row, "ROWNR") + ", " + Int(row, "RONLY") + ", " +
               Text(row, "IAJ08") + "\r\nEND\r\nGo\r\n";
    }

    // The procedure receives the row's fields by position, with IAP01 last; the portable dialect
    // spells out the same update-or-insert itself.
    std::string Column(const ScriptRow& row) const override {
        return "EXECUTE Insur_IAP1_UPDATE " + Int(row, "IAA01") + ", " + Int(row, "ROWNR") + ", " +
               Text(row, "IAP04") + ", " + Text(row, "IAP05") + ", " + Text(row, "IAP06") + ", " +
               Int(row, "IAP07") + ", " + Int(row, "IAP08") + ", " + Int(row, "IAP09") + ", " +
               Text(row, "IAP10") + ", " + Text(row, "IAP11") + ", " + Int(row, "IAP01") +
               "\r\nGo\r\n\r\n";
    }

    // Three blocks of six lines: a comment, an existence test, begin, the change, end and GO. Each
    // test runs its change only while it is still needed; for example, Code is widened only while
    // its length is 20.
    std::vector<std::string> ColumnUpgrades() const override {
        const auto upgrade = [](const char* test, const char* change) {
            return std::vector<std::string>{"--修改字段长度", test, "begin", change, "end", "GO"};
        };
        std::vector<std::string> lines;
        for (const auto& part :
             {upgrade("if exists(select * from syscolumns where name = 'Code' and length=20 and "
                      "object_Name(id)='core_programelements')",
                      "  Alter Table core_programelements alter column Code varchar(64)"),
              upgrade("if not exists(select * from syscolumns where name = 'InternalVer' and "
                      "object_Name(id)='Core_Components')",
                      "  ALTER TABLE Core_Components ADD InternalVer INT Default(0) with Values"),
              upgrade("if not exists(select * from syscolumns where name = 'InternalVer' and "
                      "object_Name(id)='Core_Products')",
                      "  ALTER TABLE Core_Products ADD InternalVer INT Default(0) with Values")})
            lines.insert(lines.end(), part.begin(), part.end());
        return lines;
    }

    // Statements stand alone, and each batch ends with the separator as a line of its own, GO
    // where AddComponent calls it.
    std::string Statement(const std::string& text) const override { return text; }
    std::vector<std::string> Batch(const char* separator) const override { return {separator}; }
    // A null date is written as an empty text literal.
    std::string Date(const vx::Variant& value) const override {
        return value.IsNull() ? "''" : vx::db::QuoteText(value.AsDateTime().ToDateTimeText());
    }
};

/// PostgreSQL and SQLite: plain statements, the key counter of the host's database instead of
/// its procedures, and NULL for a missing time (neither takes '' as one).
class PortableDialect : public ScriptDialect {
public:
    const char* LineEnd() const override { return "\n"; }
    bool Gbk() const override { return false; }

    // An insert from a select with a not-exists test, so an existing IAA01 yields zero rows and
    // nothing is written.
    std::string Institution(const ScriptRow& row) const override {
        const std::string id = Int(row, "IAA01");
        return "insert into IAA1\n     (IAA01, IAA02, IAA03, IAA04, IAA05, IAA06, IAA07, IAA08, "
               "IAA09, ROWNR, RONLY, IAA01A, ENABL)\n  select " +
               id + ", " + Text(row, "IAA02") + ", " + Text(row, "IAA03") + ", " +
               Text(row, "IAA04") + ", " + Int(row, "IAA05") + ", " + Text(row, "IAA06") + ", " +
               Text(row, "IAA07") + ", " + Text(row, "IAA08") + ", " + Text(row, "IAA09") + ", " +
               Int(row, "ROWNR") + ", " + Int(row, "RONLY") + ", " + Int(row, "IAA01A") +
               ", 1\n  where not exists(select * from IAA1 where IAA01 = " + id + ");\n";
    }

    // All three statements share the same missing test: NextKey advances the counter, then the
    // insert reads LastID from the counter row. When the parameter already exists, both are no-ops
    // and no key is used up. The insert must follow NextKey, or it would take the key handed out
    // before.
    std::string Parameter(int institution, const ScriptRow& row) const override {
        const std::string missing =
            "not exists(select * from IAJ1 where IAA01 = " + std::to_string(institution) +
            " and IAJ03 = " + Text(row, "IAJ03") + " and IAJ04 = " + Text(row, "IAJ04") + ")";
        return NextKey("IAJ1", "IAJ01", missing) +
               "insert into IAJ1 (IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08)\n"
               "  select LastID, " +
               std::to_string(institution) + ", " + Text(row, "IAJ03") + ", " + Text(row, "IAJ04") +
               ", " + Text(row, "IAJ05") + ", " + Int(row, "ROWNR") + ", " + Int(row, "RONLY") +
               ", " + Text(row, "IAJ08") + "\n  from Core_KeyCounter\n" +
               "  where TableName = 'IAJ1' and ColumnName = 'IAJ01' and " + missing + ";\n";
    }

    std::string Column(const ScriptRow& row) const override {
        // As the server's procedure does: the column of the institution and object keeps its
        // key and takes the new definition, or comes in with a new key.
        const std::string same = "IAA01 = " + Int(row, "IAA01") +
                                 " and IAP04 = " + Text(row, "IAP04") +
                                 " and IAP05 = " + Text(row, "IAP05");
        // The update changes only an existing match. After it, missing is false for that match, so
        // the insert below adds only a column that was absent, with a fresh key.
        const std::string missing = "not exists(select * from IAP1 where " + same + ")";
        return "update IAP1 set ROWNR = " + Int(row, "ROWNR") + ", IAP06 = " + Text(row, "IAP06") +
               ", IAP07 = " + Int(row, "IAP07") + ", IAP08 = " + Int(row, "IAP08") +
               ", IAP09 = " + Int(row, "IAP09") + ", IAP10 = " + Text(row, "IAP10") +
               ", IAP11 = " + Text(row, "IAP11") + "\n  where " + same + ";\n" +
               NextKey("IAP1", "IAP01", missing) +
               "insert into IAP1 (IAP01, IAA01, IAP04, ROWNR, IAP05, IAP06, IAP07, IAP08, IAP09, "
               "IAP10, IAP11)\n  select LastID, " +
               Int(row, "IAA01") + ", " + Text(row, "IAP04") + ", " + Int(row, "ROWNR") + ", " +
               Text(row, "IAP05") + ", " + Text(row, "IAP06") + ", " + Int(row, "IAP07") + ", " +
               Int(row, "IAP08") + ", " + Int(row, "IAP09") + ", " + Text(row, "IAP10") + ", " +
               Text(row, "IAP11") +
               "\n  from Core_KeyCounter\n  where TableName = 'IAP1' and ColumnName = 'IAP01' "
               "and " +
               missing + ";\n\n";
    }

    // Each statement ends with ';' and Batch adds no lines, so no GO appears in these scripts.
    std::string Statement(const std::string& text) const override { return text + ";"; }
    std::vector<std::string> Batch(const char*) const override { return {}; }
    std::string Date(const vx::Variant& value) const override {
        return value.IsNull() ? "NULL" : vx::db::QuoteText(value.AsDateTime().ToDateTimeText());
    }

private:
    /// Advances the host's key counter of table.column as Core_NewID does (past the largest
    /// key in the table), when `condition` holds.
    static std::string NextKey(const char* table, const char* column,
                               const std::string& condition) {
        // The table's largest key, or 0 when the table is empty.
        const std::string largest =
            std::string("(select coalesce(max(") + column + "), 0) from " + table + ")";
        const std::string where =
            std::string("TableName = '") + table + "' and ColumnName = '" + column + "'";
        // First creates the counter row with LastID 0 if it does not exist. It then sets LastID to
        // one past whichever is greater, the counter or the table's largest key: LastID 7 with a
        // largest IAJ01 of 10 gives 11, and LastID 12 gives 13. Both steps carry `condition`, so
        // they happen only when the row is about to be inserted.
        return std::string("insert into Core_KeyCounter (TableName, ColumnName, LastID)\n"
                           "  select '") +
               table + "', '" + column +
               "', 0\n  where not exists(select * from Core_KeyCounter "
               "where " +
               where + ") and " + condition + ";\nupdate Core_KeyCounter set LastID = case when " +
               "LastID >= " + largest + " then LastID else " + largest + " end + 1\n  where " +
               where + " and " + condition + ";\n";
    }
};

class PostgreSqlDialect final : public PortableDialect {
public:
    ScriptTarget Target() const override { return ScriptTarget::PostgreSql; }
    // "add column if not exists" makes the two additions safe to run again; the Code type change
    // is simply repeated.
    std::vector<std::string> ColumnUpgrades() const override {
        return {"--修改字段长度",
                "alter table Core_ProgramElements alter column Code type varchar(64);",
                "--修改字段长度",
                "alter table Core_Components add column if not exists InternalVer integer "
                "default 0;",
                "--修改字段长度",
                "alter table Core_Products add column if not exists InternalVer integer "
                "default 0;"};
    }
};

class SqliteDialect final : public PortableDialect {
public:
    ScriptTarget Target() const override { return ScriptTarget::Sqlite; }
    // SQLite keeps texts of any length, and its registry tables were created with InternalVer.
    std::vector<std::string> ColumnUpgrades() const override {
        // Only comments, so the script keeps the same heading as the other dialects.
        return {"--修改字段长度", "--  (SQLite: 文本列不限长度, InternalVer 随表创建)"};
    }
};

// Progress text goes out only when a callback was given.
void Tell(const std::function<void(const std::string&)>& waitText, const std::string& text) {
    if (waitText)
        waitText(text);
}

} // namespace

std::unique_ptr<ScriptDialect> MakeScriptDialect(ScriptTarget target) {
    // SqlServer, and any value outside the named cases, gets the SQL Server dialect.
    switch (target) {
    case ScriptTarget::PostgreSql:
        return std::make_unique<PostgreSqlDialect>();
    case ScriptTarget::Sqlite:
        return std::make_unique<SqliteDialect>();
    case ScriptTarget::SqlServer:
        break;
    }
    return std::make_unique<SqlServerDialect>();
}

namespace {

/// The component part: the registry entries of the component whose ShortCode is the
/// institution's code.
void AddComponent(std::vector<std::string>& lines, data::DataPort& data,
                  const ScriptDialect& dialect, const std::string& code, vx::DateTime now) {
    vx::MemTable component;
    // The code is quoted by QuoteText before it is pasted into the query text.
    data.TextRows("Select * FROM Core_Components where ShortCode=" + vx::db::QuoteText(code),
                  component);
    // Without a matching component, a comment line takes the place of the whole component part,
    // column upgrades included.
    if (!data::Loaded(component)) {
        lines.push_back("--没有编码为(" + code + ")的组件，未导出组件、程序与程序授权元素信息");
        return;
    }
    component.First();
    // Only the first matching component is exported.
    const ScriptRow c = component.RowAt(0);
    const std::string id = Int(c, "ID");
    // Appends the dialect's batch lines: a GO line for SQL Server, nothing for the portable
    // dialects.
    const auto batch = [&](const char* separator) {
        for (std::string& line : dialect.Batch(separator))
            lines.push_back(std::move(line));
    };

    lines.push_back("--导出 组件信息(" + c.Value("Code").AsText() + ")");
    lines.push_back("--" + now.ToDateTimeText());
    lines.push_back("");
    // The column upgrades come before the component insert, which names InternalVer.
    for (std::string& line : dialect.ColumnUpgrades())
        lines.push_back(std::move(line));

    lines.push_back("");
    lines.push_back("--删除 组件信息");
    // Delete then insert, so after each run the component row is the exported one.
    lines.push_back(dialect.Statement("DELETE FROM Core_Components where ID=" + id));
    batch("GO");
    lines.push_back("");
    lines.push_back("--插入 组件信息");
    // ProductID, Enabled, xType and InternalVer are written as fixed literals, not copied from the
    // source row.
    lines.push_back(dialect.Statement(
        "INSERT INTO Core_Components(ID, Code, ShortCode, ShortName, Description, ProductID, "
        "Enabled, xType, Version, FileName, CreateDate, UpdateDate, ROWNR, InternalVer)Values(" +
        id + ", " + Text(c, "Code") + ", " + Text(c, "ShortCode") + ", " + Text(c, "ShortName") +
        ", " + Text(c, "Description") + ", 700, 1, 1, " + Text(c, "Version") + ", " +
        Text(c, "FileName") + ", " + dialect.Date(c.Value("CreateDate")) + ", " +
        dialect.Date(c.Value("UpdateDate")) + ", " + Int(c, "ROWNR") + ", 1)"));

    // The elements go first: they are found through the programs the next block deletes.
    const std::string ofComponent =
        " where EXISTS(SELECT * FROM Core_Programs WHERE Core_ProgramElements.ProgramID=id AND "
        "ComponentID=" +
        id + ")";
    lines.push_back("--删除 程序授权元素信息");
    lines.push_back(dialect.Statement("DELETE FROM Core_ProgramElements" + ofComponent));
    batch("GO");
    lines.push_back("");

    lines.push_back("--删除 程序信息");
    lines.push_back(dialect.Statement("DELETE FROM Core_Programs where ComponentID=" + id));
    batch("GO");
    lines.push_back("");
    lines.push_back("--插入 程序信息");
    vx::MemTable programs;
    // The programs are read from the source database; the delete written just above acts only
    // where the script is run.
    data.TextRows("Select * from Core_Programs where ComponentID=" + id, programs);
    // Loaded is tested in the loop condition, so an unloaded result adds no inserts and leaves
    // only the heading.
    for (int i = 0; data::Loaded(programs) && i < programs.RecordCount(); ++i) {
        const ScriptRow p = programs.RowAt(i);
        lines.push_back(dialect.Statement(
            "INSERT INTO Core_Programs(ID, Caption, Description, ProductID, ComponentID, Code, "
            "xType, SetupPath, ROWNR, BeginGroup, Enabled, ImageIndex)VALUES(" +
            Int(p, "ID") + ", " + Text(p, "Caption") + ", " + Text(p, "Description") + ", " +
            Int(p, "ProductID") + ", " + Int(p, "ComponentID") + ", " + Int(p, "Code") + ", " +
            Int(p, "xType") + ", " + Text(p, "SetupPath") + ", " + Int(p, "ROWNR") + ", " +
            Int(p, "BeginGroup") + ", 1, " + Int(p, "ImageIndex") + ")"));
    }
    batch("GO");
    lines.push_back("");

    lines.push_back("--插入 程序授权元素信息");
    vx::MemTable elements;
    // Selected with the same EXISTS clause as the delete above, so the inserted elements are those
    // of this component's programs in the source.
    data.TextRows("Select * FROM Core_ProgramElements" + ofComponent, elements);
    for (int i = 0; data::Loaded(elements) && i < elements.RecordCount(); ++i) {
        const ScriptRow e = elements.RowAt(i);
        lines.push_back(dialect.Statement(
            "INSERT INTO Core_ProgramElements(ID, ProductID, ProgramID, Code, Name, Description, "
            "xRowNum, xType, Enabled)VALUES(" +
            Int(e, "ID") + ", " + Int(e, "ProductID") + ", " + Int(e, "ProgramID") + ", " +
            Text(e, "Code") + ", " + Text(e, "Name") + ", " + Text(e, "Description") + ", " +
            Int(e, "xRowNum") + ", " + Int(e, "xType") + ", 1)"));
    }
    batch("GO");
}

} // namespace

std::string BuildInstitutionScript(data::DataPort& data, const vx::MemTable& institution,
                                   const ScriptDialect& dialect, vx::DateTime now,
                                   const std::function<void(const std::string&)>& waitText) {
    // Refuses before any query when no institution is listed.
    if (!data::Loaded(institution))
        throw VxError("当前没有保险机构可以导出！");
    // RecNo is 1-based, so the current row is at index RecNo() - 1.
    const ScriptRow row = institution.RowAt(institution.RecNo() - 1);
    const int id = row.Value("IAA01").AsInt();
    std::vector<std::string> lines;

    Tell(waitText, "正在查询保险机构信息...");
    lines.push_back(dialect.Institution(row));

    Tell(waitText, "正在查询保险参数信息...");
    vx::MemTable parameters;
    const SqlArg parameterArgs[] = {id};
    data.Rows(SqlParameters, parameterArgs, parameters);
    std::string block;
    // All parameters form a single entry in lines; an empty block is skipped, so no blank line is
    // added.
    for (int i = 0; data::Loaded(parameters) && i < parameters.RecordCount(); ++i)
        block += dialect.Parameter(id, parameters.RowAt(i));
    if (!block.empty())
        lines.push_back(block);

    Tell(waitText, "正在查询保险结算附表列定义...");
    vx::MemTable columns;
    // The column query takes the institution id and ColumnObject as its two arguments.
    const SqlArg columnArgs[] = {id, ColumnObject};
    data.Rows(SqlColumns, columnArgs, columns);
    block.clear();
    for (int i = 0; data::Loaded(columns) && i < columns.RecordCount(); ++i)
        block += dialect.Column(columns.RowAt(i));
    if (!block.empty())
        lines.push_back(block);

    // The component is looked up by the institution's code, IAA02.
    AddComponent(lines, data, dialect, row.Value("IAA02").AsText(), now);
    return Join(lines, dialect.LineEnd());
}

std::string ProcedureExportRefusal(data::DataPort& data) {
    const std::string kind = data.DatabaseKind();
    // An empty text means the export may go ahead, which happens only for the kind "postgresql".
    if (kind == "postgresql")
        return {};
    if (kind == "sqlite")
        return "SQLite 数据库没有存储过程，无可导出的医保存储过程。";
    return "当前数据库不能导出医保存储过程。";
}

std::string BuildProcedureScript(data::DataPort& data,
                                 const std::function<void(const std::string&)>& waitText) {
    const std::string refusal = ProcedureExportRefusal(data);
    if (!refusal.empty())
        throw VxError(refusal);
    // The functions of the schema the module works in, as the server itself writes them but
    // without the schema's name, so that they land in the schema the script runs in.
    vx::MemTable rows;
    // For each function or procedure, the query writes a DROP FUNCTION IF EXISTS with the full
    // signature from regprocedure, then the definition with the schema prefix removed, each
    // followed by ';' and newlines. It takes only the current schema's routines whose names start
    // with insur in any case, plus three named ones. The order is by name and then oid, so
    // overloads keep a fixed order.
    data.TextRows(
        "select p.proname as name, 'DROP FUNCTION IF EXISTS ' || "
        "cast(cast(p.oid as regprocedure) as text) || ';' || chr(10) || "
        "replace(replace(pg_get_functiondef(p.oid), "
        "'FUNCTION ' || quote_ident(n.nspname) || '.', 'FUNCTION '), "
        "'PROCEDURE ' || quote_ident(n.nspname) || '.', 'PROCEDURE ') || ';' || chr(10) || "
        "chr(10) as text\n"
        "from pg_proc p join pg_namespace n on n.oid = p.pronamespace\n"
        "where n.nspname = current_schema() and p.prokind in ('f', 'p')\n"
        "  and (lower(p.proname) like 'insur%' or lower(p.proname) in "
        "('core_newid_iar01', 'core_newid_ias01', 'core_newid_iat01'))\n"
        "order by p.proname, p.oid",
        rows);
    std::string script;
    for (int i = 0; data::Loaded(rows) && i < rows.RecordCount(); ++i) {
        // The progress text names each routine as its text is appended.
        Tell(waitText, vx::Format("正在导出存储过程(%s)", {rows.RowAt(i).Value("name").AsText()}));
        script += rows.RowAt(i).Value("text").AsText();
    }
    return script;
}

void WriteScriptFile(const std::string& path, const std::string& text, bool gbk) {
    // Converted only when gbk is set; the resulting bytes are then written unchanged.
    const std::string bytes = gbk ? vx::Utf8ToGbk(text) : text;
    const std::filesystem::path target(path);
    std::filesystem::path temporary = target;
    // Example: "out.sql" is first written as "out.sql.tmp".
    temporary += ".tmp";
    {
        // Binary mode keeps the dialect's line ends exactly as built.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Closing before testing the stream also catches a failure in the final flush.
        out.close();
        if (!out)
            throw VxError("无法写入文件(" + path + ")");
    }
    std::error_code error;
    // The target is replaced only after the whole text was written. A failed rename removes the
    // temporary file and reports the target path.
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw VxError("无法写入文件(" + path + ")");
    }
}

} // namespace vx::registry
