#pragma once
// What the tests of the clerk's windows share: a scripted insurance centre, the module bound to
// a fake host whose connection is a fresh database (a SQLite file, or a schema of its own in
// the server of VX_TEST_PG) with the host's statement texts and procedures, a data port whose
// picker runs the statement and takes a chosen row, the clerk's answers recorded, and the
// demo driver loaded behind the module's adapter as the running host loads it.
#include "module/ModuleFixture.h"

#include "data/DataPort.h"
#include "db/Connection.h"
#include "support/LoadedLibrary.h"
#include "support/TestDatabase.h"
#include "windows/WindowPorts.h"
#include "windows/common/ClerkContext.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vx::test {

using core::CommandResult;
using core::InsuranceCommand;

/// "(abort)" for a silent stop, the message of an error, "" when the call went through.
std::string Outcome(const std::function<void()>& call);
/// The attribute `name` of the first row under `path` ("Root/PayInfo") of a document.
std::string Attr(const std::string& xml, const char* path, const char* name);
/// Sets (adding when missing) attributes of the first row under `path` of a document.
std::string WithAttrs(const std::string& xml, const char* path,
                      std::initializer_list<std::pair<const char*, std::string>> values);

/// The centre as the tests script it: per command a result and an answer, every request kept.
class ScriptedCentre final : public windows::InsuranceCentre {
public:
    struct Call {
        InsuranceCommand code;
        int institution;
        std::string request;
    };
    /// Answer: rewrites the request into the reply; returns the result.
    using Answer = std::function<CommandResult(int institution, std::string& xml)>;

    CommandResult Execute(InsuranceCommand code, int institution, std::string& xml) override;
    std::string LastError() const override { return lastError; }
    int DefaultInstitution(vx::MemTable&) override { return defaultInstitution; }
    /// Every command but those in `notImplemented`.
    bool Implements(InsuranceCommand code, int) override { return notImplemented.count(code) == 0; }
    TIAJ1Reader* Params(int) override { return params; }

    std::map<InsuranceCommand, Answer> answers; ///< missing: Done, the request as reply
    std::vector<Call> calls;
    std::string lastError;
    int defaultInstitution = 1; ///< as the adapter answers for the demo rows (ROWNR 1)
    std::set<InsuranceCommand> notImplemented;
    TIAJ1Reader* params = nullptr; ///< what Params answers

    const Call* Last(InsuranceCommand code) const;
    int Count(InsuranceCommand code) const;
};

/// A host log entry a window's logic wrote through its data port.
struct LoggedEntry {
    int level;
    std::string source, text, title;
};

class WindowFixture : public ModuleFixture, public ::testing::WithParamInterface<std::string> {
protected:
    /// Opens the database of the backend (GetParam()); skips when it is not available.
    void OpenDatabase();
    /// The host's procedures, statement texts and user values; the module bound and connected.
    void ConnectModule(const std::string& dbVersion);
    /// OpenDatabase, the small demo hospital generated into it, ConnectModule.
    void OpenDemoHospital();
    void TearDown() override;

    /// The module's statements through CoreDM, the host's picker replaced by one that runs the
    /// statement with the request's values bound and takes row `pickRow` (0: nothing picked);
    /// the log entries go to `logged`, not to the host.
    std::unique_ptr<data::DataPort> TestData();
    /// Whether the logic logged an entry with this level and title through its data port.
    bool Logged(int level, const std::string& title) const;
    /// Runs a picker statement as the host does and returns its rows' values as text.
    std::vector<std::map<std::string, std::string>> PickerRows(const data::PickRequest& pick);
    /// Records messages, questions and focus moves; answers `answerYes`.
    windows::ClerkUi TestClerkUi();

    int Scalar(const std::string& sql);
    std::string Text(const std::string& sql);

    std::shared_ptr<db::Connection> db;
    int pickRow = 1;
    std::vector<data::PickRequest> picks;
    std::vector<LoggedEntry> logged;
    std::vector<std::string> informed, warned, questions, focused;
    bool answerYes = true;

private:
    std::unique_ptr<TestDatabase> m_database;
};

/// The demo driver and the module library loaded for a fake host, as the host loads them, with
/// the module's insurance adapter created over them. Store the driver's parameters (its failure
/// setting) before Start.
class DemoCentreSession {
public:
    /// False (with the reason) when the libraries are not built.
    static bool Available(std::string& why);
    explicit DemoCentreSession(FakeHost& host);
    ~DemoCentreSession();

    void Start();

private:
    FakeHost& m_host;
    std::filesystem::path m_home;
    LoadedLibrary m_driver;
    LoadedLibrary m_module;
};

} // namespace vx::test
