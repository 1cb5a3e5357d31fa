#pragma once
// The developer's exports of the institution window: an upgrade script that recreates one
// institution in another database (its row, interface parameters, settlement-supplement column
// definitions and its entries in the host's component, program and program-element registry),
// and a script of the insurance functions the database holds.
//
// The script is written for the database it will run on, chosen at export: the hospital
// server's dialect (batches separated by GO, written in GBK for that server's tools), or
// PostgreSQL or SQLite (plain statements ending in ";", UTF-8). The content is the same; only
// the statements' form differs, which one ScriptDialect decides.
//
// Every value is read from the database as stored (machine parameters included, never this
// workstation's copy) and written as a literal: texts quoted with their quotes doubled, null
// numbers as 0, null texts as ''.
#include "data/DataPort.h"
#include "memtable/MemTable.h"
#include "values/DateTime.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::registry {

enum class ScriptTarget { SqlServer, PostgreSql, Sqlite };

/// One row's values by column name, as read from a statement.
using ScriptRow = vx::RowRef;

/// How the blocks of a script are written for one kind of database.
class ScriptDialect {
public:
    virtual ~ScriptDialect() = default;
    virtual ScriptTarget Target() const = 0;
    /// Between the lines of the file.
    virtual const char* LineEnd() const = 0;
    /// Whether the file is written in GBK (else UTF-8).
    virtual bool Gbk() const = 0;

    /// The institution's row, inserted when its IAA01 is missing; always enabled.
    virtual std::string Institution(const ScriptRow& row) const = 0;
    /// One interface parameter of `institution` (an IAJ1 row), inserted when missing, with a
    /// key the target's counter hands out.
    virtual std::string Parameter(int institution, const ScriptRow& row) const = 0;
    /// One column definition (an IAP1 row), stored by institution, object and column name.
    virtual std::string Column(const ScriptRow& row) const = 0;
    /// The upgrades of the registry's columns, as lines.
    virtual std::vector<std::string> ColumnUpgrades() const = 0;
    /// A statement line as it ends in this dialect ("" or ";").
    virtual std::string Statement(const std::string& text) const = 0;
    /// The batch separator line ("GO", "Go" as given), or nothing where there are no batches.
    virtual std::vector<std::string> Batch(const char* separator) const = 0;
    /// A date-time column's literal; null gives this dialect's empty value.
    virtual std::string Date(const vx::Variant& value) const = 0;
};

std::unique_ptr<ScriptDialect> MakeScriptDialect(ScriptTarget target);

/// The literal of a text column: quoted, quotes doubled; null gives ''.
std::string TextLiteral(const vx::Variant& value);
/// The literal of a number column: null gives 0.
std::string IntLiteral(const vx::Variant& value);

/// What the export reads, by its steps (tests read them back).
inline constexpr int SqlParameters = 2186, SqlColumns = 2249;
inline constexpr const char* ColumnObject = "IAT1";

/// The institution script of the current row of `institution` (statement 2154's columns).
/// `waitText` is told each step's text; `now` stamps the component part.
std::string BuildInstitutionScript(data::DataPort& data, const vx::MemTable& institution,
                                   const ScriptDialect& dialect, vx::DateTime now,
                                   const std::function<void(const std::string&)>& waitText = {});

/// Why the database cannot give its insurance functions; "" when it can.
std::string ProcedureExportRefusal(data::DataPort& data);
/// The insurance functions of a PostgreSQL database (names beginning with "insur", and the
/// three key functions), each dropped when it exists and created again, in name order.
std::string BuildProcedureScript(data::DataPort& data,
                                 const std::function<void(const std::string&)>& waitText = {});

/// Writes `text` (UTF-8) to `path` as the dialect wants it, through a temporary file renamed
/// into place. Throws VxError naming the file.
void WriteScriptFile(const std::string& path, const std::string& text, bool gbk);

} // namespace vx::registry
