#pragma once
// What a window's logic needs of the database and the host's picker, as one small port: rows of
// a statement by SQL number, rows of a statement text the module built, the data picker, the
// database's name and version, and the host's log. The window hands its logic the production port
// (CoreDataPort over CoreDM); tests hand theirs, so a logic class never reaches for a process-wide
// singleton.
//
// Every load replaces the table's fields and rows with the statement's. Database errors reach
// the caller as vx::VxError; a picker the host cannot start ends the action silently (VxAbort).
#include "data/SqlArg.h"
#include "errors/VxError.h"
#include "memtable/MemTable.h"
#include "values/DateTime.h"
#include "values/Variant.h"

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace vx::data {

/// One pick over a repository statement: the statement's parameters :P0, :P1 … get `args`, the
/// search text :Text / :TextLike gets `text`; the picked row answers `fields`.
struct PickRequest {
    int sqlNumber = 0;
    std::string text;
    std::vector<vx::Variant> args;
    std::vector<std::string> fields;
};
/// The picked row: field name to text (null gives "").
using PickedRow = std::map<std::string, std::string>;

class DataPort {
public:
    virtual ~DataPort() = default;

    /// Statement `sqlNumber` with `args` formatted into its placeholders.
    virtual void Rows(int sqlNumber, std::span<const SqlArg> args, vx::MemTable& into) = 0;
    /// Statement `sqlNumber` with its named parameters bound (those the text does not name are
    /// left out); `remark` names the load in the statement log.
    virtual void BoundRows(int sqlNumber, const std::map<std::string, vx::Variant>& params,
                           vx::MemTable& into, const std::string& remark) = 0;
    /// A statement text the module built from fixed fragments, its named parameters bound.
    virtual void BoundTextRows(const std::string& text,
                               const std::map<std::string, vx::Variant>& params, vx::MemTable& into,
                               const std::string& remark) = 0;
    /// Runs statement `sqlNumber` with `args` formatted in, rolled back when it fails.
    virtual void Execute(int sqlNumber, std::span<const SqlArg> args) = 0;
    /// Runs statement `sqlNumber` with its named parameters bound, rolled back when it fails.
    virtual void BoundExecute(int sqlNumber, const std::map<std::string, vx::Variant>& params,
                              const std::string& remark) = 0;
    /// The text of statement `sqlNumber` with `args` in, for a caller that adapts it further.
    virtual std::string StatementText(int sqlNumber, std::span<const SqlArg> args) = 0;
    /// A statement text that module code built (never user text).
    virtual void TextRows(const std::string& text, vx::MemTable& into) = 0;
    /// The host's data picker; false when nothing was picked.
    virtual bool Pick(const PickRequest& request, PickedRow& row) = 0;
    /// One entry of the host's log: level (0 information … 5 error), source, text, title.
    virtual void WriteLog(int level, const std::string& source, const std::string& text,
                          const std::string& title) = 0;
    /// The name of the database the statements run on.
    virtual std::string DatabaseName() = 0;
    /// 1 when the database is newer than `version`, -1 older, 0 equal.
    virtual int CompareDBVersion(const std::string& version) = 0;
    /// The database server's current time.
    virtual vx::DateTime ServerNow() = 0;

    /// As BoundTextRows, for a statement that may run `timeoutSeconds` (0: no limit) because
    /// it works through whole catalogues. A port without its own limits runs it as it is.
    virtual void LongBoundTextRows(const std::string& text,
                                   const std::map<std::string, vx::Variant>& params,
                                   vx::MemTable& into, const std::string& remark,
                                   int timeoutSeconds) {
        (void)timeoutSeconds;
        BoundTextRows(text, params, into, remark);
    }
    /// Runs `work` as one transaction of the database: committed when it returns, rolled back
    /// when it throws (the error goes on). A port without a database runs it as it is.
    virtual void RunInTransaction(const std::function<void()>& work) { work(); }
    /// The kind of database the statements run on: "sqlite", "postgresql"; "" when unknown.
    virtual std::string DatabaseKind() { return {}; }
    /// Runs a statement text the module built (never user text) without rows, rolled back
    /// when it fails. A port without a database refuses it.
    virtual void ExecuteText(const std::string& text) {
        throw vx::VxError("没有数据库连接，无法执行语句：" + text);
    }
};

} // namespace vx::data
