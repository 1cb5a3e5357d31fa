#pragma once
// What the table helpers need of the database, without depending on the module: statements
// by SQL number with typed arguments, named-parameter statements, and host XML documents.
// The module installs its implementation once at start (over its data module and the host);
// drivers and tests may install their own.
//
// Arguments of the format statements are values, never SQL: a text argument lands inside the
// quotes the statement text provides, with its own quotes doubled by the store.
#include "com/ComPtr.h"
#include "hostapi/Xml.h"
#include "memtable/MemTable.h"
#include "values/FieldType.h"
#include "values/Variant.h"

#include <memory>
#include <string>
#include <vector>

namespace vx::core {

/// One named parameter (`:name` in the statement text); `size` is a text's declared length.
struct TStoreParam {
    std::string name;
    vx::Variant value;
    vx::FieldType type = vx::FieldType::Unknown;
    int size = 0;
};

class ITableStore {
public:
    virtual ~ITableStore() = default;

    /// The repository text of `sqlNumber`; an unknown number is refused (VxError).
    virtual std::string StatementText(int sqlNumber) = 0;
    /// Formats statement `sqlNumber` with `args` and runs it without rows.
    virtual void Execute(int sqlNumber, const std::vector<vx::Variant>& args) = 0;
    /// Formats statement `sqlNumber` with `args`, runs it and loads its rows into `into`
    /// (fields rebuilt from the statement's columns).
    virtual void Open(int sqlNumber, const std::vector<vx::Variant>& args, vx::MemTable& into) = 0;
    /// Runs the text of `sqlNumber` with named parameters. With `result`, the statement's rows
    /// are loaded into it; otherwise it runs without rows. `logCaption` names it in the log.
    virtual void ExecuteNamed(int sqlNumber, const std::vector<TStoreParam>& params,
                              vx::MemTable* result, const std::string& logCaption) = 0;
    /// A new, empty host XML document.
    virtual vx::ComPtr<vx::hostapi::TVXXMLDocument> CreateXmlDocument() = 0;
};

/// Installs the process's store (null removes it). Returns the previous one.
std::shared_ptr<ITableStore> InstallTableStore(std::shared_ptr<ITableStore> store);
/// The installed store; throws VxError "数据访问服务未安装，无法读写保险表。" when none
/// is installed.
ITableStore& TableStore();
ITableStore* TableStorePtr();

} // namespace vx::core
