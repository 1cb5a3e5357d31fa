/*
 * Tests the insurance manager, which sends numbered commands to one driver per insurance
 * institution. Each test builds an SQLite database with institution rows (IAA1) and their
 * parameters (IAJ1). It registers the statement texts the host looks up by number and installs
 * FakeDriver objects for driver files in the program folder. It then starts a TVXSIManager and
 * sends commands through Execute. Rows, files and drivers are prepared before Start, and the fake
 * host records each LoadComponent and ReleaseComponent call so tests can count how often a driver
 * was asked for. Tests also follow each interface's driver state through NotLoaded, Loaded and
 * Failed.
 */
#include "module/ModuleFixture.h"

#include "connection/DbConnectionObject.h"
#include "entry/ModuleWiring.h"
#include "errors/VxError.h"
#include "hostapi/ExtensionObject.h"
#include "insurance/TIAJ1Reader.h"
#include "insurance/TVXSIManager.h"
#include "support/PrintCommandResult.h"

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace vx::test {
namespace {

using core::CodeOf;
using core::CommandResult;
using core::InsuranceCommand;

namespace fs = std::filesystem;
using hostapi::IVXExtention;

// Expected error when a command names a disabled institution; used by the first case of the
// refused-driver table.
constexpr const char* DisabledMessage =
    "系统已设置禁用该保险业务，如需启动该保险业务，请在‘医疗保险机构窗口’中设置成启用后重启系统！";
// Expected error when the command's param matches no listed institution, as with id 77 in
// AnUnknownInstitutionFails.
constexpr const char* NoInterfaceMessage = "您指定的医保接口ID在系统保险机构列表中不存在！";

/// A driver as the host would load it: records each call and answers as scripted.
class FakeDriver final : public hostapi::ExtensionObject<> {
public:
    // Sets a last error up front, so that when a test scripts a failing answer the manager has a
    // driver error text to take over ("医保中心拒绝了交易" in OnlyAFailedDriverCallReplacesTheLastError).
    explicit FakeDriver(std::string name = "FakeDriver")
        : ExtensionObject(std::move(name), 1.0, {S_OK, "fake driver failure"}) {
        SetLastError("医保中心拒绝了交易");
    }

    // Result code handed back by every call; tests set 3 to make a call fail, or 0, 1 and 7 to
    // check pass-through.
    int answer = hostapi::ExecResult::Done;
    // Written into the caller's buffer after each call, replacing whatever text was sent.
    std::string answerText = "<Root><Answer/></Root>";
    std::function<void()> during; ///< runs inside Execute, as a driver calling back would
    struct Call {
        int code, param;
        std::string text;
    };
    // Every call in order, with the text as it arrived, before Execute overwrites it.
    std::vector<Call> calls;

    // The call is recorded before `during` runs, so a nested call made from `during` finds the
    // outer call already listed. The return is always S_OK, so a failure reaches the manager only
    // through `result`.
    HRESULT Execute(int code, int param, std::string& text, int& result) override {
        calls.push_back({code, param, text});
        if (during)
            during();
        text = answerText;
        result = answer;
        return S_OK;
    }
};

// One IAA1 row: the institution id, the driver file name stored in IAA06, and the ENABL flag.
struct Institution {
    int id;
    const char* driver;
    int enabled;
};

/// A module on SQLite with institutions and their parameters; drivers are files in the
/// fake host's program folder, and the fake host hands out FakeDriver objects for them.
class SIManagerTest : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        EnsureQtApplication();
        // The folder is named after the process id and cleared first, so nothing left from an
        // earlier run with the same id leaks into the test.
        m_dir = fs::temp_directory_path() / ("vx_simanager_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "bin");
        // Each test gets its own database file inside the folder; StartAfresh and the table-driven
        // tests rebuild it by calling TearDown and SetUp again.
        db = std::make_shared<db::Connection>("sqlite:" + (m_dir / "hospital.db").string());
        db->Execute("create table IAA1 (IAA01 int, IAA06 varchar(200), ENABL int, ROWNR int)");
        db->Execute("create table IAJ1 (IAJ01 int, IAA01 int, IAJ03 varchar(60), "
                    "IAJ04 varchar(60), IAJ05 varchar(200), ROWNR int, RONLY int, "
                    "IAJ08 varchar(200))");
        // The trailing slash matters because the driver file name is appended to this path.
        host->pathInfo.BinPath = (m_dir / "bin").string() + "/";
        fs::create_directories(m_dir / "config");
        host->pathInfo.ConfigPath = (m_dir / "config").string() + "/";
        host->Library().connectionMode = 1;
        host->Library().connectionObject = core::MakeDbConnectionObject(db);
        // A plain connection string; TheDevelopmentDatabaseIgnoresTheStartSwitch replaces it to
        // change how the start switch is treated.
        host->Library().connectionString = "sqlite:hospital";
        // Statement read when listing institutions; ROWNR order lets AddInstitutions fix the list
        // order.
        host->Library().sqlTexts[2251] =
            "select IAA01, IAA06, ENABL from IAA1 order by ROWNR, IAA01";
        // Statement for one institution's parameters; %d takes the institution id.
        // AnInstitutionThatFailsToLoadIsLeftOutWithAWarning breaks this text to make loading fail.
        host->Library().sqlTexts[2186] =
            "select IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08 from IAJ1 "
            "where IAA01 = %d order by IAJ03, ROWNR, IAJ01";
    }
    // Also called in the middle of a test by StartAfresh, hence the check for a manager. The
    // manager is unregistered with SetSIManager(nullptr) before its reference is dropped, and the
    // connection is dropped before the folder is removed.
    void TearDown() override {
        if (manager) {
            SetSIManager(nullptr);
            manager.Reset();
        }
        ModuleFixture::TearDown();
        db.reset();
        fs::remove_all(m_dir);
    }

    // ROWNR counts 1, 2, 3… in the order given, so the list keeps the written order even when ids
    // repeat.
    void AddInstitutions(std::initializer_list<Institution> rows) {
        int order = 0;
        for (const Institution& row : rows) {
            db->Execute("insert into IAA1 values (" + std::to_string(row.id) + ", '" + row.driver +
                        "', " + std::to_string(row.enabled) + ", " + std::to_string(++order) + ")");
        }
    }
    // The static key keeps rising across all tests in the program, so IAJ01 is unique but not
    // restarted per test. Type 3 marks a machine parameter that the workstation file may override;
    // the default 2 is never overridden. IAJ08 is always null.
    void AddParam(int id, const std::string& category, const std::string& name,
                  const std::string& value, int type = 2) {
        static int key = 0;
        db->Execute("insert into IAJ1 values (" + std::to_string(++key) + ", " +
                    std::to_string(id) + ", '" + category + "', '" + name + "', '" + value +
                    "', 1, " + std::to_string(type) + ", null)");
    }
    void WriteWorkstationFile(const std::string& text) {
        // The file name is spelled exactly as the reader looks for it.
        std::ofstream(fs::path(host->pathInfo.ConfigPath) / "SSCofig.Xml") << text;
    }
    /// A driver file in the program folder that the host loads as `driver`.
    ComPtr<FakeDriver> InstallDriver(const std::string& file, std::string name = "FakeDriver") {
        // The file's content does not matter. What the host returns is the object stored under the
        // same name in host->components; a file without such an entry cannot be loaded by the
        // host.
        std::ofstream(m_dir / "bin" / file) << "driver";
        ComPtr<FakeDriver> driver(new FakeDriver(std::move(name)));
        host->components[file] = ComPtr<IVXExtention>(driver.Get());
        return driver;
    }
    // The host is bound and the manager registered before Construct runs, and construction is
    // expected to succeed; tests that need a failure trigger it later through Execute.
    TVXSIManager& Start() {
        bridge->BindHost(host.Get());
        manager = ComPtr<TVXSIManager>(new TVXSIManager());
        SetSIManager(manager.Get());
        manager->Construct("Vx.Insurance", "Vantorix", 0);
        EXPECT_TRUE(manager->IsInitialized()) << manager->LastErrorText();
        return *manager;
    }
    /// A fresh module for one case of a table: its institutions, then what the case breaks.
    void StartAfresh(std::initializer_list<Institution> rows,
                     const std::function<void()>& prepare) {
        // Gives each case of a table a clean folder and database inside one test. `prepare` runs
        // after the rows are added and before the manager starts.
        TearDown();
        SetUp();
        AddInstitutions(rows);
        prepare();
        Start();
    }
    CommandResult Execute(int code, int param, std::string& text) {
        // Starts at -1 so a call that never writes the result still shows up in ResultOf.
        int result = -1;
        EXPECT_EQ(manager->Execute(code, param, text, result), S_OK);
        return core::ResultOf(result);
    }
    CommandResult Execute(InsuranceCommand command, int param, std::string& text) {
        return Execute(CodeOf(command), param, text);
    }
    int LoadCalls() const {
        int count = 0;
        for (const std::string& call : host->calls)
            count += call.rfind("LoadComponent(", 0) == 0 ? 1 : 0;
        return count;
    }
    static std::string CountOf(const std::string& xml) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
        // Reads ROOT/COUNT; gives an empty string when the element is missing.
        return doc.child("ROOT").child("COUNT").text().get();
    }

    std::shared_ptr<db::Connection> db;
    ComPtr<TVXSIManager> manager;
    fs::path m_dir;
};

// These codes do no work: each answers NotProvided, leaves the text byte for byte, and no driver
// is loaded.
TEST_F(SIManagerTest, CodesWithoutWorkAnswerZeroAndLeaveTheTextAlone) {
    AddInstitutions({{1, "libdrv.so", 1}});
    InstallDriver("libdrv.so");
    Start();
    for (int code : {CodeOf(InsuranceCommand::First), 100005, 100050, 100100}) {
        std::string text = "<Root/>";
        EXPECT_EQ(Execute(code, 1, text), CommandResult::NotProvided) << code;
        EXPECT_EQ(text, "<Root/>") << code;
    }
    EXPECT_EQ(LoadCalls(), 0);
}

// Every code in the insurance range, including 100150 and 100200 between the host-command bounds,
// reaches the driver with the same code, param and text. The caller gets the driver's answer text
// back.
TEST_F(SIManagerTest, InsuranceCodesReachTheDriverUnchanged) {
    AddInstitutions({{1, "libdrv.so", 1}});
    ComPtr<FakeDriver> driver = InstallDriver("libdrv.so");
    Start();
    for (int code :
         {CodeOf(InsuranceCommand::DriverCheck), CodeOf(InsuranceCommand::IsImplemented),
          CodeOf(InsuranceCommand::FirstHostCommand), 100150,
          CodeOf(InsuranceCommand::LastHostCommand), 100200,
          CodeOf(InsuranceCommand::OutpatientRegister), CodeOf(InsuranceCommand::RunMethod)}) {
        std::string text = "<Root Code=\"" + std::to_string(code) + "\"/>";
        const std::string sent = text;
        EXPECT_EQ(Execute(code, 1, text), CommandResult::Done) << code;
        ASSERT_FALSE(driver->calls.empty());
        EXPECT_EQ(driver->calls.back().code, code);
        EXPECT_EQ(driver->calls.back().param, 1);
        EXPECT_EQ(driver->calls.back().text, sent);
        EXPECT_EQ(text, driver->answerText) << "the driver's answer comes back as it is";
    }
}

// None of the codes in MoneyCommands reaches the driver here: each fails with a message that
// begins with the shown prefix, checked by rfind at 0.
TEST_F(SIManagerTest, AMoneyRequestThatCannotBeJournalledIsNeverSent) {
    // This database has no journal: a settlement or refund could not be traced afterwards.
    AddInstitutions({{1, "libdrv.so", 1}});
    ComPtr<FakeDriver> driver = InstallDriver("libdrv.so");
    Start();
    for (const InsuranceCommand command : vx::core::MoneyCommands) {
        std::string text = "<Root/>";
        EXPECT_EQ(Execute(command, 1, text), CommandResult::Failed) << CodeOf(command);
        EXPECT_EQ(manager->LastErrorText().rfind("无法记录医保收退费请求，本次交易未发送：", 0), 0u)
            << manager->LastErrorText();
    }
    EXPECT_TRUE(driver->calls.empty());
}

// 99999 is below the insurance range, so the window registry handles it; with no window
// registered, the error names the code.
TEST_F(SIManagerTest, CodesBelowTheInsuranceRangeGoToTheWindowRegistry) {
    AddInstitutions({{1, "libdrv.so", 1}});
    ComPtr<FakeDriver> driver = InstallDriver("libdrv.so");
    Start();
    std::string text;
    EXPECT_EQ(Execute(99999, 1, text), CommandResult::Failed);
    EXPECT_EQ(manager->LastErrorText(), "命令(99999)不存在或没有注册窗口");
    EXPECT_TRUE(driver->calls.empty());
}

// Worked case: all four rows are listed, so InterfaceCount is 4. Institution 2 is disabled, 3 has
// its start switch set to 否, 4 has it set to 是, and 1 has no switch. The count command therefore
// answers 2, for institutions 1 and 4.
TEST_F(SIManagerTest, CountAnswersOnlyEnabledInstitutions) {
    AddInstitutions({{1, "a.so", 1}, {2, "b.so", 0}, {3, "c.so", 1}, {4, "d.so", 1}});
    AddParam(3, "系统设置", "是否启动医保接口", "否");
    AddParam(4, "系统设置", "是否启动医保接口", "是");
    Start();
    EXPECT_EQ(manager->InterfaceCount(), 4);
    std::string text = "ignored";
    EXPECT_EQ(Execute(InsuranceCommand::InterfaceCount, 0, text), CommandResult::Done);
    EXPECT_EQ(CountOf(text), "2");
}

TEST_F(SIManagerTest, CountIsZeroWithoutInstitutions) {
    Start();
    std::string text;
    EXPECT_EQ(Execute(InsuranceCommand::InterfaceCount, 0, text), CommandResult::Done);
    EXPECT_EQ(CountOf(text), "0");
}

TEST_F(SIManagerTest, TheDevelopmentDatabaseIgnoresTheStartSwitch) {
    // With this connection string, institution 3's switch set to 否 no longer keeps it out of the
    // count.
    host->Library().connectionString = "Data Source=srv;Initial Catalog=VANTORIX_dev";
    AddInstitutions({{3, "c.so", 1}});
    AddParam(3, "系统设置", "是否启动医保接口", "否");
    Start();
    std::string text;
    EXPECT_EQ(Execute(InsuranceCommand::InterfaceCount, 0, text), CommandResult::Done);
    EXPECT_EQ(CountOf(text), "1");
}

// Only institution 1's rows come back. Both have the same category and ROWNR, so IAJ01 decides the
// order: 中心地址 was inserted first, then 超时. RecordID counts 1, 2, and the null IAJ08 column gets no
// attribute.
TEST_F(SIManagerTest, ParametersAnswerTheInstitutionsRows) {
    AddInstitutions({{1, "a.so", 1}, {2, "b.so", 1}});
    AddParam(1, "系统设置", "中心地址", "http://centre");
    AddParam(1, "系统设置", "超时", "30");
    AddParam(2, "系统设置", "中心地址", "other");
    Start();
    std::string text = "ignored";
    EXPECT_EQ(Execute(InsuranceCommand::InterfaceParams, 1, text), CommandResult::Done);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str())) << text;
    std::vector<std::string> values;
    for (pugi::xml_node row : doc.child("Root").child("IAJ1").children("Ie")) {
        EXPECT_EQ(row.attribute("IAA01").as_int(), 1);
        EXPECT_EQ(row.attribute("RecordID").as_int(), int(values.size()) + 1);
        EXPECT_FALSE(row.attribute("IAJ08")) << "null columns are left out";
        values.push_back(row.attribute("IAJ05").value());
    }
    EXPECT_EQ(values, (std::vector<std::string>{"http://centre", "30"}));
}

TEST_F(SIManagerTest, AnUnknownInstitutionFails) {
    AddInstitutions({{1, "a.so", 1}});
    Start();
    // Both the parameter command and a driver code fail the same way for an id missing from the
    // list.
    for (int code : {CodeOf(InsuranceCommand::InterfaceParams), 100200}) {
        std::string text;
        EXPECT_EQ(Execute(code, 77, text), CommandResult::Failed) << code;
        EXPECT_EQ(manager->LastErrorText(), NoInterfaceMessage) << code;
    }
}

// When fileExists is false, the installed libdrv.so is deleted again so only the row's name is
// left to check.
struct RefusedDriverCase {
    const char* name;
    Institution row;
    bool fileExists;
    std::string message;
};

// Every refusal happens before the host is asked for anything: no LoadComponent call and no driver
// call. Names with any folder part, whether absolute, parent or sub folder, are refused even
// though the file could exist.
TEST_F(SIManagerTest, DriversThatMayNotBeUsedAreNeverLoaded) {
    const RefusedDriverCase cases[] = {
        {"disabled", {1, "libdrv.so", 0}, true, DisabledMessage},
        {"no driver named",
         {1, "", 1},
         false,
         "尚未给该保险业务指定医保接口驱动文件，请在‘医疗保险机构窗口’中设置该保险对应的驱动文件"
         "！"},
        {"missing file",
         {1, "libgone.so", 1},
         false,
         "启动保险接口驱动(libgone.so)文件失败，请检查保险驱动文件在LIB目录下是否存在！"},
        {"absolute path",
         {1, "/usr/lib/libdrv.so", 1},
         false,
         "医保接口驱动文件(/usr/lib/libdrv.so)只能是程序目录下的文件名，不能带路径，"
         "请在‘医疗保险机构窗口’中改正！"},
        {"parent folder",
         {1, "../libdrv.so", 1},
         false,
         "医保接口驱动文件(../libdrv.so)只能是程序目录下的文件名，不能带路径，"
         "请在‘医疗保险机构窗口’中改正！"},
        {"sub folder",
         {1, "lib/libdrv.so", 1},
         false,
         "医保接口驱动文件(lib/libdrv.so)只能是程序目录下的文件名，不能带路径，"
         "请在‘医疗保险机构窗口’中改正！"},
    };
    for (const RefusedDriverCase& c : cases) {
        TearDown();
        SetUp();
        AddInstitutions({c.row});
        // The driver is always registered with the host, so a refusal here cannot come from the
        // host failing to find a component.
        ComPtr<FakeDriver> driver = InstallDriver("libdrv.so");
        if (!c.fileExists)
            fs::remove(fs::path(host->pathInfo.BinPath) / "libdrv.so");
        Start();
        std::string text = "<Root/>";
        EXPECT_EQ(Execute(InsuranceCommand::ReportItem, 1, text), CommandResult::Failed) << c.name;
        EXPECT_EQ(manager->LastErrorText(), c.message) << c.name;
        EXPECT_EQ(LoadCalls(), 0) << c.name;
        EXPECT_TRUE(driver->calls.empty()) << c.name;
    }
}

TEST_F(SIManagerTest, ADriverTheHostCannotLoadIsReported) {
    AddInstitutions({{1, "libnone.so", 1}});
    // The file exists but the host has no component under that name; the host's own error text
    // appears inside the module's message.
    std::ofstream(fs::path(host->pathInfo.BinPath) / "libnone.so") << "not a driver";
    Start();
    std::string text;
    EXPECT_EQ(Execute(InsuranceCommand::ReportItem, 1, text), CommandResult::Failed);
    EXPECT_EQ(manager->LastErrorText(), "加载医保驱动(libnone.so)(未找到组件: libnone.so)失败！");
}

// Expected message when the driver turns out to be the module itself; the file name is placed
// inside it.
std::string NotADriver(const std::string& file) {
    return "医保接口驱动文件(" + file +
           ")是医保模块本身，不是医保驱动，请在‘医疗保险机构窗口’中改正！";
}

TEST_F(SIManagerTest, TheModuleItselfIsRefusedAsADriver) {
    // Three routes to the module itself: liblink.so is a symbolic link to the module's own file,
    // libself.so makes the host return the manager object, and libcopy.so is a driver whose name
    // equals the one given to Construct.
    AddInstitutions({{1, "liblink.so", 1}, {2, "libself.so", 1}, {3, "libcopy.so", 1}});
    // The module's own file under another name.
    fs::create_symlink(fs::canonical(ModuleFileName()),
                       fs::path(host->pathInfo.BinPath) / "liblink.so");
    std::ofstream(fs::path(host->pathInfo.BinPath) / "libself.so") << "driver";
    InstallDriver("libcopy.so", "Vx.Insurance");
    Start();
    // The host hands back the module's own extension object.
    host->components["libself.so"] = ComPtr<IVXExtention>(manager.Get());
    const struct {
        int institution;
        const char* file;
        int loads;
    } cases[] = {{1, "liblink.so", 0}, {2, "libself.so", 1}, {3, "libcopy.so", 2}};
    for (const auto& c : cases) {
        std::string text = "<Root/>";
        EXPECT_EQ(Execute(InsuranceCommand::OutpatientRegister, c.institution, text),
                  CommandResult::Failed)
            << c.file;
        EXPECT_EQ(manager->LastErrorText(), NotADriver(c.file));
        EXPECT_EQ(LoadCalls(), c.loads) << c.file;
    }
    // Removes the host's reference to the manager before teardown releases it.
    host->components.erase("libself.so");
}

using DriverState = TVXSIInterface::DriverState;

// The driver loads on the first command for the institution, not at start. ReleaseDriver returns
// the interface to NotLoaded.
TEST_F(SIManagerTest, AnInterfaceLoadsItsDriverOnTheFirstCall) {
    AddInstitutions({{1, "libdrv.so", 1}});
    InstallDriver("libdrv.so");
    Start();
    TVXSIInterface& item = manager->FindInterface(1);
    EXPECT_EQ(item.State(), DriverState::NotLoaded);
    std::string text;
    EXPECT_EQ(Execute(InsuranceCommand::ReportItem, 1, text), CommandResult::Done);
    EXPECT_EQ(item.State(), DriverState::Loaded);
    EXPECT_EQ(item.LoadError(), "");
    item.ReleaseDriver();
    EXPECT_EQ(item.State(), DriverState::NotLoaded) << "the host let it go";
}

// One table row: how the driver is broken before start, how it is repaired, the expected message,
// and how many host loads one attempt makes.
struct FailedDriverCase {
    const char* what;
    std::function<void()> breakIt; ///< before the module starts
    std::function<void()> fixIt;   ///< what an administrator would repair
    std::string message;
    int loadsPerAttempt; ///< how often one attempt asks the host
};

// A Failed state sticks. The second attempt repeats the first message without asking the host
// again (LoadCalls stays the same; it stays 0 for a missing file, which fails before the host is
// asked). RetryLoad throws while nothing is repaired. Even after the repair, a command still fails
// until RetryLoad moves the state to Loaded.
TEST_F(SIManagerTest, AFailedDriverIsReportedAgainWithoutReloadingUntilARetry) {
    const FailedDriverCase cases[] = {
        {"missing file", [] {}, [this] { InstallDriver("libdrv.so"); },
         "启动保险接口驱动(libdrv.so)文件失败，请检查保险驱动文件在LIB目录下是否存在！", 0},
        {"the host cannot load it",
         [this] { std::ofstream(m_dir / "bin" / "libdrv.so") << "not a driver"; },
         [this] { InstallDriver("libdrv.so"); },
         "加载医保驱动(libdrv.so)(未找到组件: libdrv.so)失败！", 1},
        {"the module itself", [this] { InstallDriver("libdrv.so", "Vx.Insurance"); },
         [this] { InstallDriver("libdrv.so"); }, NotADriver("libdrv.so"), 1},
    };
    for (const FailedDriverCase& c : cases) {
        StartAfresh({{1, "libdrv.so", 1}}, c.breakIt);
        TVXSIInterface& item = manager->FindInterface(1);
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::string text = "<Root/>";
            EXPECT_EQ(Execute(InsuranceCommand::OutpatientRegister, 1, text), CommandResult::Failed)
                << c.what;
            EXPECT_EQ(manager->LastErrorText(), c.message) << c.what;
            // LoadCalls counts over the whole case, so an unchanged total after the second attempt
            // shows that only the first attempt asked the host.
            EXPECT_EQ(LoadCalls(), c.loadsPerAttempt) << c.what << ": only the first asks";
        }
        EXPECT_EQ(item.State(), DriverState::Failed) << c.what;
        EXPECT_EQ(item.LoadError(), c.message) << c.what;
        try {
            item.RetryLoad();
            ADD_FAILURE() << c.what << ": nothing was repaired";
        } catch (const VxError& error) {
            EXPECT_EQ(error.Message(), c.message) << c.what;
        }
        c.fixIt();
        std::string text;
        EXPECT_EQ(Execute(InsuranceCommand::OutpatientRegister, 1, text), CommandResult::Failed)
            << c.what << ": a repair needs a retry";
        EXPECT_NO_THROW(item.RetryLoad()) << c.what;
        EXPECT_EQ(item.State(), DriverState::Loaded) << c.what;
        EXPECT_EQ(item.LoadError(), "") << c.what;
        EXPECT_EQ(Execute(InsuranceCommand::OutpatientRegister, 1, text), CommandResult::Done)
            << c.what;
    }
}

// Institution 1's missing driver fails alone; institution 2 loads and its driver is called exactly
// once.
TEST_F(SIManagerTest, OneFailedDriverLeavesTheOtherInstitutionsWorking) {
    AddInstitutions({{1, "libgone.so", 1}, {2, "libdrv.so", 1}});
    ComPtr<FakeDriver> driver = InstallDriver("libdrv.so");
    Start();
    std::string text;
    EXPECT_EQ(Execute(InsuranceCommand::OutpatientRegister, 1, text), CommandResult::Failed);
    EXPECT_EQ(Execute(InsuranceCommand::OutpatientRegister, 2, text), CommandResult::Done);
    EXPECT_EQ(manager->FindInterface(2).State(), DriverState::Loaded);
    EXPECT_EQ(driver->calls.size(), 1u);
}

// `during` runs inside the driver's Execute and sends a command back to the manager for the same
// institution. The inner call is refused with the quoted message while the outer one completes.
// Because the last call goes through once `during` is cleared, the guard is lifted when the outer
// call returns.
TEST_F(SIManagerTest, ADriverSendingACommandBackToItselfIsRefused) {
    AddInstitutions({{1, "libdrv.so", 1}});
    ComPtr<FakeDriver> driver = InstallDriver("libdrv.so");
    Start();
    CommandResult inner = CommandResult::NotProvided;
    std::string innerError;
    driver->during = [&] {
        std::string text;
        inner = Execute(InsuranceCommand::OutpatientRegister, 1, text);
        innerError = manager->LastErrorText();
    };
    std::string text;
    EXPECT_EQ(Execute(InsuranceCommand::OutpatientRegister, 1, text), CommandResult::Done);
    EXPECT_EQ(inner, CommandResult::Failed);
    EXPECT_EQ(innerError, "医保驱动(libdrv.so)在执行命令时又把命令交回给自己，已拒绝，请检查"
                          "该驱动文件是否为医保驱动！");
    EXPECT_EQ(driver->calls.size(), 1u);
    driver->during = nullptr;
    EXPECT_EQ(Execute(InsuranceCommand::OutpatientRegister, 1, text), CommandResult::Done)
        << "the next call goes through again";
}

// Three ways the institution list can fail to be read. For each, both the count command and a
// settlement must fail with the "读取保险机构列表失败：" prefix followed by a cause, instead of reporting
// zero institutions.
TEST_F(SIManagerTest, AnInstitutionListThatCannotBeReadIsAFailureNotZero) {
    std::unique_ptr<db::Connection> locker;
    const struct {
        const char* what;
        std::function<void()> breakIt;
    } cases[] = {
        {"missing table", [this] { db->Execute("drop table IAA1"); }},
        {"corrupt file",
         [this] {
             // Overwrites the database file with 4096 bytes of 'x', so it can no longer be read as
             // a database.
             std::ofstream(m_dir / "hospital.db", std::ios::binary | std::ios::trunc)
                 << std::string(4096, 'x');
         }},
        {"locked by another workstation",
         [&] {
             // A short command timeout, so the read gives up on the exclusive lock instead of
             // waiting.
             db->SetCommandTimeout(1);
             locker =
                 std::make_unique<db::Connection>("sqlite:" + (m_dir / "hospital.db").string());
             locker->Execute("begin exclusive");
         }},
    };
    for (const auto& c : cases) {
        StartAfresh({{1, "libdrv.so", 1}}, c.breakIt);
        for (int code : {CodeOf(InsuranceCommand::InterfaceCount),
                         CodeOf(InsuranceCommand::OutpatientSettle)}) {
            std::string text = "<Root/>";
            EXPECT_EQ(Execute(code, 1, text), CommandResult::Failed) << c.what << " " << code;
            EXPECT_EQ(manager->LastErrorText().rfind("读取保险机构列表失败：", 0), 0u)
                << c.what << ": " << manager->LastErrorText();
            EXPECT_GT(manager->LastErrorText().size(), std::string("读取保险机构列表失败：").size())
                << "the cause is named";
        }
        // Releases the second connection's lock before the next case tears down and removes the
        // file.
        locker.reset();
    }
}

TEST_F(SIManagerTest, OnlyAFailedDriverCallReplacesTheLastError) {
    AddInstitutions({{1, "libdrv.so", 1}});
    ComPtr<FakeDriver> driver = InstallDriver("libdrv.so");
    Start();
    std::string text;
    // A failing answer (3) makes the manager take the driver's last error text. Answers 0, 1 and 7
    // are mapped by ResultOf unchanged and leave the error set just before.
    driver->answer = 3;
    EXPECT_EQ(Execute(InsuranceCommand::OutpatientRegister, 1, text), CommandResult::Failed);
    EXPECT_EQ(manager->LastErrorText(), "医保中心拒绝了交易");
    manager->SetLastError("之前的错误");
    for (int answer : {0, 1, 7}) {
        driver->answer = answer;
        EXPECT_EQ(Execute(InsuranceCommand::OutpatientRegister, 1, text), core::ResultOf(answer))
            << "other results pass back unchanged";
        EXPECT_EQ(manager->LastErrorText(), "之前的错误") << answer;
    }
}

// Ids 5, 6, 5: both calls for id 5 reach the first row's driver, and the later row with the same
// id is never called. After the last call the current index is 0, the first row's position.
TEST_F(SIManagerTest, TheFirstOfTwoInstitutionsWithOneIdWins) {
    AddInstitutions({{5, "libfirst.so", 1}, {6, "libother.so", 1}, {5, "libsecond.so", 1}});
    ComPtr<FakeDriver> first = InstallDriver("libfirst.so");
    ComPtr<FakeDriver> other = InstallDriver("libother.so");
    ComPtr<FakeDriver> second = InstallDriver("libsecond.so");
    Start();
    std::string text;
    for (int id : {5, 6, 5})
        EXPECT_EQ(Execute(InsuranceCommand::ReportItem, id, text), CommandResult::Done) << id;
    EXPECT_EQ(first->calls.size(), 2u);
    EXPECT_EQ(other->calls.size(), 1u);
    EXPECT_TRUE(second->calls.empty());
    EXPECT_EQ(manager->CurrentIndex(), 0);
}

// Valid indexes are 0 to count-1 plus -1. With two rows, -2 and 2 throw, and a refused set leaves
// the earlier -1 in place.
TEST_F(SIManagerTest, CurrentIndexStaysInsideTheList) {
    AddInstitutions({{1, "a.so", 1}, {2, "b.so", 1}});
    TVXSIManager& m = Start();
    m.SetCurrentIndex(1);
    EXPECT_EQ(m.CurrentIndex(), 1);
    m.SetCurrentIndex(-1);
    for (int index : {-2, 2}) {
        try {
            m.SetCurrentIndex(index);
            ADD_FAILURE() << index;
        } catch (const VxError& error) {
            EXPECT_EQ(error.Message(), "您指定的医保接口ID在系统中不存在");
        }
    }
    EXPECT_EQ(m.CurrentIndex(), -1);
}

// The parameter statement now reads a table that does not exist, so the only institution is
// dropped from the list (count 0) and one warning is shown. The warning's text starts with the
// driver name, followed by the caption and style checked below.
TEST_F(SIManagerTest, AnInstitutionThatFailsToLoadIsLeftOutWithAWarning) {
    AddInstitutions({{1, "liba.so", 1}});
    host->Library().sqlTexts[2186] = "select * from NO_SUCH_TABLE where IAA01 = %d";
    Start();
    EXPECT_EQ(manager->InterfaceCount(), 0);
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].Text.rfind("加载接口(liba.so)失败，错误消息：", 0), 0u)
        << host->messages[0].Text;
    EXPECT_EQ(host->messages[0].Caption, "提示");
    EXPECT_EQ(host->messages[0].Style, 48);
}

TEST_F(SIManagerTest, TheAdministratorGetsNoInterfaces) {
    // Logged in as the administrator account: no interfaces are loaded and the driver is never
    // called.
    host->userInfo = {0, "ZNSYS", "管理员", ""};
    AddInstitutions({{1, "libdrv.so", 1}});
    ComPtr<FakeDriver> driver = InstallDriver("libdrv.so");
    Start();
    EXPECT_FALSE(manager->InterfacesLoaded());
    std::string text;
    EXPECT_EQ(Execute(InsuranceCommand::InterfaceCount, 0, text), CommandResult::Done);
    EXPECT_EQ(CountOf(text), "0");
    for (int code :
         {CodeOf(InsuranceCommand::InterfaceParams), CodeOf(InsuranceCommand::IsImplemented),
          CodeOf(InsuranceCommand::ReportItem)}) {
        EXPECT_EQ(Execute(code, 1, text), CommandResult::Failed) << code;
        EXPECT_NE(manager->LastErrorText().find("系统管理员"), std::string::npos);
    }
    EXPECT_TRUE(driver->calls.empty());
}

// Release is asked for each row's file, including the disabled libb.so, although no driver was
// installed or loaded in this test.
TEST_F(SIManagerTest, ReleasingTheManagerReleasesEachDriver) {
    AddInstitutions({{1, "liba.so", 1}, {2, "libb.so", 0}});
    Start();
    SetSIManager(nullptr);
    manager.Reset();
    EXPECT_TRUE(host->WasCalled("ReleaseComponent(liba.so)"));
    EXPECT_TRUE(host->WasCalled("ReleaseComponent(libb.so)"));
}

// Category and name are matched without regard to letter case. An empty value falls back to
// GetValueDef's default, and institution 2's row is not visible to institution 1. With only type 2
// rows and no workstation file there are no machine parameters.
TEST_F(SIManagerTest, ParametersAreFoundWithoutRegardToLetterCase) {
    AddParam(1, "System", "StartInterface", "是");
    AddParam(1, "System", "EmptyValue", "");
    AddParam(2, "System", "OtherInstitution", "x");
    Start();
    TIAJ1Reader reader;
    reader.SetInstitution(1);
    EXPECT_EQ(reader.Rows().RecordCount(), 2);
    EXPECT_EQ(reader.GetValue("SYSTEM", "startinterface"), "是");
    EXPECT_EQ(reader.GetValueDef("System", "EmptyValue", "否"), "否");
    EXPECT_EQ(reader.GetValueDef("System", "Missing", "默认"), "默认");
    EXPECT_EQ(reader.GetValue("System", "OtherInstitution"), "");
    EXPECT_FALSE(reader.HasMachineParams());
}

// Worked case: the file has two IAA1 elements for institution 1, and only the first counts, giving
// 端口 = COM3. In that element 波特率 is missing, so it reads as empty rather than 9600. The file has
// no 打印 element, so the database value stays. 中心地址 is type 2, so the file's 本机 is ignored.
TEST_F(SIManagerTest, MachineParametersTakeTheWorkstationValues) {
    AddParam(1, "读卡", "端口", "COM1", 3);
    AddParam(1, "读卡", "波特率", "9600", 3);
    AddParam(1, "打印", "打印机", "数据库值", 3);
    AddParam(1, "读卡", "中心地址", "全局值", 2);
    WriteWorkstationFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root>"
                         "<IAA1 IAA01=\"2\"><读卡 端口=\"其他机构\"/></IAA1>"
                         "<IAA1 IAA01=\"1\"><读卡 端口=\"COM3\" 中心地址=\"本机\"/></IAA1>"
                         "<IAA1 IAA01=\"1\"><读卡 端口=\"第二个\"/></IAA1></Root>");
    Start();
    TIAJ1Reader reader;
    reader.SetInstitution(1);
    EXPECT_TRUE(reader.HasMachineParams());
    EXPECT_EQ(reader.GetValue("读卡", "端口"), "COM3") << "the first element of the institution";
    EXPECT_EQ(reader.GetValue("读卡", "波特率"), "") << "a missing attribute reads as empty";
    EXPECT_EQ(reader.GetValueDef("读卡", "波特率", "115200"), "115200");
    EXPECT_EQ(reader.GetValue("打印", "打印机"), "数据库值") << "no category element in the file";
    EXPECT_EQ(reader.GetValue("读卡", "中心地址"), "全局值") << "only machine parameters";
}

TEST_F(SIManagerTest, AnUnreadableWorkstationFileLeavesTheDatabaseValues) {
    AddParam(1, "读卡", "端口", "COM1", 3);
    // The <读卡> element is never closed, so the file does not parse and the database values are
    // kept.
    WriteWorkstationFile("<Root><IAA1 IAA01=\"1\"><读卡 端口=\"COM3\"></Root>");
    Start();
    TIAJ1Reader reader;
    reader.SetInstitution(1);
    EXPECT_EQ(reader.GetValue("读卡", "端口"), "COM1");
}

} // namespace
} // namespace vx::test
