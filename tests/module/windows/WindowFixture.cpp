#include "module/windows/WindowFixture.h"
#include "demo/DemoGenerator.h"
#include "demo/DemoSchema.h"
#include "sql/HostProcedures.h"
#include "sql/SqlRepository.h"

#include "connection/DbConnectionObject.h"
#include "data/CoreDataPort.h"
#include "db/Query.h"
#include "entry/CoreDataWiring.h"
#include "errors/VxError.h"
#include "insurance/TVXSIAdapter.h"
#include "records/TVXSIPayments.h"
#include "text/Utf8.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace vx::test {

namespace fs = std::filesystem;

// Runs one call and returns an empty string on success, "(abort)" for VxAbort, or the message of
// any other std::exception. VxAbort is caught first so that it is told apart from other errors.
std::string Outcome(const std::function<void()>& call) {
    try {
        call();
    } catch (const VxAbort&) {
        return "(abort)";
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// Reads an attribute of the first Ie row under the path. A missing path or a missing row reads
// "(no row)".
std::string Attr(const std::string& xml, const char* path, const char* name) {
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    pugi::xml_node row = doc.first_element_by_path(path).child("Ie");
    return row ? row.attribute(name).value() : "(no row)";
}

// Sets attributes on the first Ie row under the path, creating what is missing. A missing path
// node is added under Root, named after the last part of the path only. Existing attributes are
// overwritten, and the result is saved without indentation.
std::string WithAttrs(const std::string& xml, const char* path,
                      std::initializer_list<std::pair<const char*, std::string>> values) {
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    pugi::xml_node node = doc.first_element_by_path(path);
    if (!node) {
        node = doc.child("Root");
        if (!node)
            node = doc.append_child("Root");
        node = node.append_child(fs::path(path).filename().c_str());
    }
    pugi::xml_node row = node.child("Ie");
    if (!row)
        row = node.append_child("Ie");
    for (const auto& [name, value] : values) {
        if (!row.attribute(name))
            row.append_attribute(name);
        row.attribute(name).set_value(value.c_str());
    }
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return out.str();
}

// Each call is recorded with the XML as it came in, before any answer changes it. A code without a
// scripted answer returns Done and leaves the XML untouched.
CommandResult ScriptedCentre::Execute(InsuranceCommand code, int institution, std::string& xml) {
    calls.push_back({code, institution, xml});
    const auto found = answers.find(code);
    if (found == answers.end())
        return CommandResult::Done;
    return found->second(institution, xml);
}

// Searches from the newest call, so the most recent call with the code is returned, or null if
// there is none.
const ScriptedCentre::Call* ScriptedCentre::Last(InsuranceCommand code) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->code == code)
            return &*it;
    return nullptr;
}

int ScriptedCentre::Count(InsuranceCommand code) const {
    int count = 0;
    for (const Call& call : calls)
        count += call.code == code ? 1 : 0;
    return count;
}

// GTEST_SKIP here leaves only this function, so callers must check IsSkipped, as OpenDemoHospital
// does. GetParam chooses the database; none is created when the PostgreSQL setting is missing.
void WindowFixture::OpenDatabase() {
    ModuleFixture::SetUp();
    m_database = TestDatabase::Create(GetParam());
    if (!m_database)
        GTEST_SKIP() << "VX_TEST_PG 未设置，跳过 PostgreSQL";
    db = m_database->Shared();
}

// Gives the host library the connection, the user values, and every statement of the repository in
// this database's dialect. Only then does it bind and connect the module, wire the core data
// module and reset the payments helper.
void WindowFixture::ConnectModule(const std::string& dbVersion) {
    // The database's procedures as the host ships them (2194 saves through Insur_IAR1_Save).
    host::RegisterHostProcedures();
    host->Library().connectionMode = 1;
    host->Library().connectionObject = core::MakeDbConnectionObject(db);
    host->Library().userValues["DBVer"] = dbVersion;
    host->Library().userValues["Empid"] = "21";
    host->Library().userValues["EmpName"] = "李医生";
    const auto repository = host::SqlRepository::Load(host::SqlRepository::FindFile(""));
    const db::SqlDialect dialect = db->Dialect();
    for (int number : repository.Numbers())
        host->Library().sqlTexts[number] = repository.Text(number, dialect);
    BindAndConnect();
    ConnectCoreDataModule();
    ResetPaymentsHelper();
}

// Builds the demo schema and data in the test database, then connects the module with the demo
// version.
void WindowFixture::OpenDemoHospital() {
    OpenDatabase();
    if (IsSkipped())
        return;
    const auto schema = host::demo::DemoSchema::Load(
        (fs::path(VX_SOURCE_DIR) / "host" / "demo" / "schema").string());
    host::demo::GenerateDemoDatabase(*db, schema, {});
    ConnectModule(host::demo::DemoDatabaseVersion);
}

// The payments helper is reset before the base fixture tears down. The shared connection is
// released before the test database that owns it.
void WindowFixture::TearDown() {
    ResetPaymentsHelper();
    ModuleFixture::TearDown();
    db.reset();
    m_database.reset();
}

namespace {

/// The production port for statements and the picker; the log entries stay with the test.
class RecordingLogPort final : public data::DataPort {
public:
    // Every call except WriteLog goes to a CoreDataPort built with the test's picker. Log entries
    // are appended to the fixture's vector, which is held by reference and must outlive this port.
    RecordingLogPort(data::CoreDataPort::PickFunction pick, std::vector<LoggedEntry>& log)
        : m_port(std::move(pick)), m_log(log) {}

    void Rows(int sqlNumber, std::span<const SqlArg> args, MemTable& into) override {
        m_port.Rows(sqlNumber, args, into);
    }
    void BoundRows(int sqlNumber, const std::map<std::string, Variant>& params, MemTable& into,
                   const std::string& remark) override {
        m_port.BoundRows(sqlNumber, params, into, remark);
    }
    void BoundTextRows(const std::string& text, const std::map<std::string, Variant>& params,
                       MemTable& into, const std::string& remark) override {
        m_port.BoundTextRows(text, params, into, remark);
    }
    void Execute(int sqlNumber, std::span<const SqlArg> args) override {
        m_port.Execute(sqlNumber, args);
    }
    void BoundExecute(int sqlNumber, const std::map<std::string, Variant>& params,
                      const std::string& remark) override {
        m_port.BoundExecute(sqlNumber, params, remark);
    }
    std::string StatementText(int sqlNumber, std::span<const SqlArg> args) override {
        return m_port.StatementText(sqlNumber, args);
    }
    void TextRows(const std::string& text, MemTable& into) override { m_port.TextRows(text, into); }
    bool Pick(const data::PickRequest& request, data::PickedRow& row) override {
        return m_port.Pick(request, row);
    }
    void WriteLog(int level, const std::string& source, const std::string& text,
                  const std::string& title) override {
        m_log.push_back({level, source, text, title});
    }
    std::string DatabaseName() override { return m_port.DatabaseName(); }
    int CompareDBVersion(const std::string& version) override {
        return m_port.CompareDBVersion(version);
    }
    DateTime ServerNow() override { return m_port.ServerNow(); }
    void LongBoundTextRows(const std::string& text, const std::map<std::string, Variant>& params,
                           MemTable& into, const std::string& remark, int timeoutSeconds) override {
        m_port.LongBoundTextRows(text, params, into, remark, timeoutSeconds);
    }
    void RunInTransaction(const std::function<void()>& work) override {
        m_port.RunInTransaction(work);
    }
    std::string DatabaseKind() override { return m_port.DatabaseKind(); }
    void ExecuteText(const std::string& text) override { m_port.ExecuteText(text); }

private:
    data::CoreDataPort m_port;
    std::vector<LoggedEntry>& m_log;
};

} // namespace

// True when any logged entry has exactly this level and this title.
bool WindowFixture::Logged(int level, const std::string& title) const {
    return std::any_of(logged.begin(), logged.end(), [&](const LoggedEntry& entry) {
        return entry.level == level && entry.title == title;
    });
}

// The picker records each request and answers with row pickRow of the picker query, counted from
// 1. A value of 0 or one past the row count returns false. With pickRow 2 and three rows, rows[1]
// is returned. Each requested field is looked up by its upper-cased name, and a missing column
// gives an empty string.
std::unique_ptr<data::DataPort> WindowFixture::TestData() {
    return std::make_unique<RecordingLogPort>(
        [this](const data::PickRequest& pick, data::PickedRow& row) {
            picks.push_back(pick);
            const auto rows = PickerRows(pick);
            if (pickRow <= 0 || pickRow > int(rows.size()))
                return false;
            // As the host's picker answers: the requested fields, by name whatever the case.
            const auto& picked = rows[std::size_t(pickRow - 1)];
            for (const std::string& field : pick.fields) {
                std::string upper = field;
                for (char& c : upper)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
                const auto found = picked.find(upper);
                row[field] = found == picked.end() ? std::string() : found->second;
            }
            return true;
        },
        logged);
}

// Runs the picker's numbered statement and binds parameters by name: Text takes the typed text,
// and TextLike wraps it in %. A parameter named P followed by a number n takes pick.args[n], so P0
// takes args[0], and a number past the end gives null. Column names are upper-cased so lookups
// ignore case.
std::vector<std::map<std::string, std::string>>
WindowFixture::PickerRows(const data::PickRequest& pick) {
    db::Query query(*db);
    query.SetText(host->Library().sqlTexts.at(pick.sqlNumber));
    for (db::Parameter& p : query.Parameters()) {
        if (SameTextIgnoringCase(p.name, "Text"))
            p.value = pick.text;
        else if (SameTextIgnoringCase(p.name, "TextLike"))
            p.value = "%" + pick.text + "%";
        else if ((p.name[0] == 'P' || p.name[0] == 'p') && p.name.size() > 1) {
            const std::size_t index = std::size_t(std::stoi(p.name.substr(1)));
            p.value = index < pick.args.size() ? pick.args[index] : Variant();
        }
    }
    query.Open();
    std::vector<std::map<std::string, std::string>> rows;
    while (query.Next()) {
        std::map<std::string, std::string> row;
        for (int i = 0; i < query.ColumnCount(); ++i) {
            std::string name = query.Column(i).name;
            for (char& c : name)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            row[name] = query.Value(i).AsText();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Records every message and question the window shows. Each confirmation gets answerYes, and the
// title passed to inform is ignored.
windows::ClerkUi WindowFixture::TestClerkUi() {
    windows::ClerkUi ui;
    ui.inform = [this](const std::string& text, const std::string&) { informed.push_back(text); };
    ui.warn = [this](const std::string& text) { warned.push_back(text); };
    ui.confirm = [this](const std::string& text) {
        questions.push_back(text);
        return answerYes;
    };
    ui.focus = [this](const std::string& control) { focused.push_back(control); };
    return ui;
}

// Reads the first column of the first row as an integer, or -1 when there is no row.
int WindowFixture::Scalar(const std::string& sql) {
    db::Query query(*db);
    query.SetText(sql);
    query.Open();
    return query.Next() ? query.Value(0).AsInt() : -1;
}

// Reads the first column of the first row as text, or "(none)" when there is no row.
std::string WindowFixture::Text(const std::string& sql) {
    db::Query query(*db);
    query.SetText(sql);
    query.Open();
    return query.Next() ? query.Value(0).AsText() : std::string("(none)");
}

// Both the module and the demo driver must be built; otherwise why names the folder searched.
bool DemoCentreSession::Available(std::string& why) {
    const fs::path built = BuiltFolder();
    if (fs::exists(built / "libVXInsurance.so") && fs::exists(built / "libVXSI_Demo.so"))
        return true;
    why = "module or demo driver not built in " + built.string();
    return false;
}

DemoCentreSession::DemoCentreSession(FakeHost& host) : m_host(host) {
    EnsureQtApplication();
    // The process id keeps the home folder apart for runs in parallel, and any folder left from an
    // earlier run is removed first.
    m_home = fs::temp_directory_path() / ("vx_demo_centre_home_" + std::to_string(::getpid()));
    fs::remove_all(m_home);
    for (const char* folder : {"bin", "work", "config"})
        fs::create_directories(m_home / folder);
    // The host finds drivers in its program folder; the file only has to be there.
    std::ofstream(m_home / "bin" / "libVXSI_Demo.so") << "driver";
    // The host's paths end in "/" because they are joined to file names as plain strings.
    host.pathInfo.BinPath = (m_home / "bin").string() + "/";
    host.pathInfo.WorkPath = (m_home / "work").string() + "/";
    host.pathInfo.ConfigPath = (m_home / "config").string() + "/";
}

// The driver is opened and registered as a component before the module loads, and the SI adapter
// is created last. ASSERT_EQ ends Start on a failed load.
void DemoCentreSession::Start() {
    const fs::path built = BuiltFolder();
    ASSERT_EQ(m_driver.Open(built / "libVXSI_Demo.so", &m_host), "");
    m_host.components["libVXSI_Demo.so"] = m_driver.component;
    ASSERT_EQ(m_module.Open(built / "libVXInsurance.so", &m_host), "");
    m_host.extensionModules["Vx.Insurance"] = ComPtr<IUnknown>(m_module.component.Get());
    CreateSIAdapter();
}

// Teardown runs in reverse order: the adapter first, then the host's registrations, then the
// module, and the driver after it. The temporary home folder goes last.
DemoCentreSession::~DemoCentreSession() {
    if (SIAdapterPtr())
        DestroySIAdapter();
    m_host.extensionModules.clear();
    m_host.components.clear();
    // The driver outlives the module, which releases it while finalising.
    m_module.Close();
    m_driver.Close();
    fs::remove_all(m_home);
}

} // namespace vx::test
