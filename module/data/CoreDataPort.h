#pragma once
// The production data port: statements through CoreDM, the database version through the
// installed record services, the picker through the function the window layer gives (the data
// layer cannot reach the host's picker itself), the log through the module's host bridge.
#include "data/DataPort.h"
#include "data/TCoreDM.h"

#include <functional>
#include <span>
#include <string>

namespace vx::data {

/// How a statement's rows go into a memory table: CoreDM's flags by name.
struct LoadOptions {
    bool viaConnection = false; ///< run on the connection's own execute (no statement log)
    bool rebuild = true;        ///< fields from the statement's columns
    bool keepReadOnly = false;  ///< keep the columns' read-only marks
};

void LoadText(TCoreDM& dm, vx::MemTable& into, const std::string& text, LoadOptions options = {});
void LoadNumber(TCoreDM& dm, vx::MemTable& into, int sqlNumber, std::span<const SqlArg> args,
                LoadOptions options = {});

class CoreDataPort final : public DataPort {
public:
    using PickFunction = std::function<bool(const PickRequest&, PickedRow&)>;
    explicit CoreDataPort(PickFunction pick) : m_pick(std::move(pick)) {}

    void Rows(int sqlNumber, std::span<const SqlArg> args, vx::MemTable& into) override;
    void BoundRows(int sqlNumber, const std::map<std::string, vx::Variant>& params,
                   vx::MemTable& into, const std::string& remark) override;
    void BoundTextRows(const std::string& text, const std::map<std::string, vx::Variant>& params,
                       vx::MemTable& into, const std::string& remark) override;
    void Execute(int sqlNumber, std::span<const SqlArg> args) override;
    void BoundExecute(int sqlNumber, const std::map<std::string, vx::Variant>& params,
                      const std::string& remark) override;
    std::string StatementText(int sqlNumber, std::span<const SqlArg> args) override;
    void TextRows(const std::string& text, vx::MemTable& into) override;
    bool Pick(const PickRequest& request, PickedRow& row) override;
    /// Nothing is written while no host is bound.
    void WriteLog(int level, const std::string& source, const std::string& text,
                  const std::string& title) override;
    /// The main connection's database.
    std::string DatabaseName() override;
    /// Without installed record services the database counts as the newest.
    int CompareDBVersion(const std::string& version) override;
    vx::DateTime ServerNow() override;
    void LongBoundTextRows(const std::string& text,
                           const std::map<std::string, vx::Variant>& params, vx::MemTable& into,
                           const std::string& remark, int timeoutSeconds) override;
    /// On the main connection; a statement that failed inside may have rolled it back already.
    void RunInTransaction(const std::function<void()>& work) override;
    std::string DatabaseKind() override;
    void ExecuteText(const std::string& text) override;

private:
    PickFunction m_pick;
};

} // namespace vx::data
