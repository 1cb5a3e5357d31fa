/*
 * Tests the extension adapter the host talks to. It covers the host name and version gates checked
 * during construction, the answers to lifecycle commands, close queries, release and re-creation,
 * and how escaping exceptions become results. Create builds the object through
 * module::CreateInstance as the host does, and Initialized and LastError read back whether
 * construction passed and why not. ThrowingExtension injects failures into Initialize and the
 * default command so the adapter's catch paths run for each kind of thrown value. CloseListener
 * records the values the bridge sends its listeners, which lets tests follow the attach and
 * release order.
 */
#include "module/ModuleFixture.h"

#include "entry/ModuleEntry.h"
#include "errors/VxError.h"
#include "insurance/TVXSIManager.h"
#include "support/PrintCommandResult.h"

#include <QDialog>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace vx::test {
namespace {

using core::CommandResult;
using core::ResultOf;

class ExtensionTest : public ModuleFixture {
protected:
    /// Creates the module's extension object the way the host does.
    ComPtr<hostapi::IVXExtention> Create() {
        hostapi::IVXExtention* raw = nullptr;
        EXPECT_EQ(module::CreateInstance(&raw, host.Get()), S_OK);
        return ComPtr<hostapi::IVXExtention>::Attach(raw);
    }
    // Initialized reports through a 16-bit flag; only VX_TRUE16 counts as true.
    static bool Initialized(hostapi::IVXExtention& e) {
        VxBool16 flag = 0;
        e.Initialized(flag);
        return flag == VX_TRUE16;
    }
    static std::string LastError(hostapi::IVXExtention& e) {
        std::string text;
        e.LastError(text);
        return text;
    }
};

struct GateCase {
    const char* hostName;
    double hostVersion;
    const char* error; // empty: passes
};

TEST_F(ExtensionTest, HostNameAndVersionGates) {
    const GateCase cases[] = {
        {"Vantorix", 1.6, ""},
        {"VANTORIX", 1.59, ""},
        {"Other", 1.6, "该文件不是当前应用程序的子系统."},
        {"Vantorix", 1.58,
         "验证 Vantorix 应用程序版本过低，请升级 Vantorix.exe 到 8.0.1.33 及以上版本。"},
    };
    for (const GateCase& c : cases) {
        // SetUp runs again for each row so every case starts from a fresh host. The gates pass for
        // the name in upper case and for version 1.59, and fail for another name or for 1.58.
        SetUp();
        host->name = c.hostName;
        host->version = c.hostVersion;
        auto ext = Create();
        EXPECT_EQ(Initialized(*ext), std::string(c.error).empty()) << c.hostName << c.hostVersion;
        EXPECT_EQ(LastError(*ext), c.error);
    }
}

TEST_F(ExtensionTest, LibraryModulesAndEmptyExpectedNamesSkipTheirGates) {
    host->name = "Other";
    host->version = 1.0;
    // Bound by hand instead of through CreateInstance, so the package can be constructed with a
    // library name and an empty expected host name; both gates must then be skipped even for a
    // foreign, old host.
    bridge->BindHost(host.Get());
    ComPtr<TVXSIManager> library(new TVXSIManager());
    library->Construct("vx.LIBRARY", "", 0);
    EXPECT_TRUE(library->IsInitialized()) << library->LastErrorText();
}

struct CommandCase {
    int code;
    int result;
    const char* text; // expected text after the call
};

TEST_F(ExtensionTest, LifecycleCommands) {
    // Each row gives a command code, the result it must give and the text after the call, starting
    // from "in"; only -10 rewrites the text, to "0".
    const CommandCase cases[] = {
        {-13, 2, "in"}, {-12, 2, "in"}, {-11, 1, "in"}, {-10, 1, "0"}, {-9, 2, "in"},
        {-6, 2, "in"},  {-5, 0, "in"},  {-4, 2, "in"},  {0, 0, "in"},
    };
    auto ext = Create();
    ASSERT_TRUE(Initialized(*ext)) << LastError(*ext);
    for (const CommandCase& c : cases) {
        std::string text = "in";
        int result = -1;
        // Param 42 goes with every command, and the check after the loop expects the bridge to
        // keep it as its host value.
        EXPECT_EQ(ext->Execute(c.code, 42, text, result), S_OK) << c.code;
        EXPECT_EQ(result, c.result) << c.code;
        EXPECT_EQ(text, c.text) << c.code;
    }
    EXPECT_EQ(AppBridge().HostValue(), 42);
}

TEST_F(ExtensionTest, TerminationNoticeSetsTerminating) {
    auto ext = Create();
    std::string text;
    int result = 0;
    ext->Execute(-8, 0, text, result);
    // Command -8 must answer Done and mark the package as terminating.
    EXPECT_EQ(ResultOf(result), CommandResult::Done);
    EXPECT_TRUE(SIManager()->Terminating());
}

std::vector<int> g_closeHeard;
void CloseListener(std::uint8_t v) {
    g_closeHeard.push_back(v);
}

TEST_F(ExtensionTest, CloseQueryIsRefusedWhileAModalWindowIsOpen) {
    EnsureQtApplication();
    g_closeHeard.clear();
    bridge->AddListener(CloseListener);
    auto ext = Create();
    std::string text;
    int result = 0;
    {
        // While this modal dialog is shown, the close query (-7) must fail; once the dialog is
        // destroyed, the same query succeeds.
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        ext->Execute(-7, 0, text, result);
        EXPECT_EQ(ResultOf(result), CommandResult::Failed);
        EXPECT_FALSE(SIManager()->CloseAccepted());
    }
    ext->Execute(-7, 0, text, result);
    EXPECT_EQ(ResultOf(result), CommandResult::Done);
    EXPECT_TRUE(SIManager()->CloseAccepted());
    // The listener hears 0 when the object is created and 2 once the close is accepted.
    EXPECT_EQ(g_closeHeard, (std::vector<int>{0, 2}));
}

TEST_F(ExtensionTest, CommandWithoutBoundHostFails) {
    auto ext = Create();
    // Unbinding the host after creation makes a command answer Failed, while Execute itself still
    // returns S_OK.
    bridge->BindHost(nullptr);
    std::string text;
    int result = 0;
    EXPECT_EQ(ext->Execute(-10, 0, text, result), S_OK);
    EXPECT_EQ(ResultOf(result), CommandResult::Failed);
    EXPECT_EQ(LastError(*ext), "加载核心接口失败。");
}

TEST_F(ExtensionTest, ReleasingTheObjectLogsFinalizesAndDisconnects) {
    g_closeHeard.clear();
    bridge->AddListener(CloseListener);
    {
        auto ext = Create();
        ASSERT_TRUE(Initialized(*ext));
    }
    // Leaving the scope released the only reference, so the package must be gone and the listener
    // must have heard 0 and then 1.
    EXPECT_EQ(SIManager(), nullptr);
    EXPECT_EQ(g_closeHeard, (std::vector<int>{0, 1}));
    const auto& log = host->Library().log;
    auto notice = std::find_if(log.begin(), log.end(),
                               [](const auto& e) { return e.text == "准备终止DLL接口"; });
    ASSERT_NE(notice, log.end());
    EXPECT_EQ(notice->source, "Dll 接口");
    EXPECT_EQ(notice->level, 2);
    // The last log entry's title must be Terminated, so finalizing logs after the termination
    // notice.
    EXPECT_EQ(log.back().title, "Terminated");
    EXPECT_FALSE(bridge->LibraryReady());
}

TEST_F(ExtensionTest, ASecondInstanceAfterReleaseWorks) {
    auto first = Create();
    // The bridge is released before the first object. Resetting the object afterwards must not
    // reach the freed bridge, and a second instance must start from scratch.
    module::ReleaseInstance();
    EXPECT_EQ(AppBridgePtr(), nullptr);
    first.Reset(); // released after the bridge: must not touch the freed bridge

    auto second = Create();
    ASSERT_TRUE(Initialized(*second)) << LastError(*second);
    std::string text;
    int result = 0;
    second->Execute(-10, 0, text, result);
    EXPECT_EQ(ResultOf(result), CommandResult::Done);
    EXPECT_EQ(text, "0");
}

TEST_F(ExtensionTest, FailedConstructionStillAnswersItsState) {
    host->name = "Other";
    auto ext = Create();
    EXPECT_FALSE(Initialized(*ext));
    double version = 0;
    ext->Version(version);
    // Version and name must still answer after a failed construction.
    EXPECT_EQ(version, 1.0);
    std::string name;
    ext->Name(name);
    EXPECT_EQ(name, "Vx.Insurance");
}

/// An extension whose default command and initialisation fail the way a bug would.
class ThrowingExtension : public TVXExtentionAdapter {
public:
    std::function<void()> failInitialize;
    std::function<void()> failCommand;

    void Initialize() override {
        TVXExtentionAdapter::Initialize();
        if (failInitialize)
            failInitialize();
    }
    // Sets result to 1 first, so the test proves the adapter overwrites it with a failure when the
    // command throws.
    void ExecuteDefault(int& result, int, std::string&) override {
        result = 1;
        failCommand();
    }
};

struct EscapeCase {
    const char* what;
    std::function<void()> fail;
    const char* lastError;
};

// The three kinds of thrown value: a standard exception and a VxError hand over their own message,
// and anything else gets a fixed fallback text.
const EscapeCase EscapeCases[] = {
    {"std::exception", [] { throw std::runtime_error("磁盘已满"); }, "磁盘已满"},
    {"VxError", [] { throw VxError("保险机构不存在"); }, "保险机构不存在"},
    {"not an exception class", [] { throw 42; }, "发生未知错误。"},
};

TEST_F(ExtensionTest, AnExceptionEscapingACommandAnswersResult3WithItsText) {
    for (const EscapeCase& c : EscapeCases) {
        bridge->BindHost(host.Get());
        ComPtr<ThrowingExtension> ext(new ThrowingExtension());
        ext->failCommand = c.fail;
        ext->Construct("Vx.Insurance", "Vantorix", 0);
        ASSERT_TRUE(ext->IsInitialized()) << ext->LastErrorText();
        std::string text = "in";
        int result = 0;
        // A command that escapes with an exception makes Execute return E_UNEXPECTED, while the
        // result still reads Failed and LastError holds the text.
        EXPECT_EQ(ext->Execute(0, 0, text, result), E_UNEXPECTED) << c.what;
        EXPECT_EQ(ResultOf(result), CommandResult::Failed) << c.what;
        EXPECT_EQ(LastError(*ext), c.lastError) << c.what;
    }
}

TEST_F(ExtensionTest, AnyFailureDuringConstructionIsAnsweredAndLetsGoOfTheHostLibrary) {
    for (const EscapeCase& c : EscapeCases) {
        g_closeHeard.clear();
        bridge->BindHost(host.Get());
        bridge->AddListener(CloseListener);
        ComPtr<ThrowingExtension> ext(new ThrowingExtension());
        ext->failInitialize = c.fail;
        // Initialize runs the base first and then throws, so the adapter must undo what attaching
        // had already created.
        ext->Construct("Vx.Insurance", "Vantorix", 0);
        EXPECT_FALSE(Initialized(*ext)) << c.what;
        EXPECT_EQ(LastError(*ext), c.lastError) << c.what;
        // The services created on attaching were freed again.
        EXPECT_EQ(g_closeHeard, (std::vector<int>{0, 1})) << c.what;
        EXPECT_FALSE(bridge->LibraryReady()) << c.what;
        // Only the test's own reference remains, so the failed construction kept no extra
        // reference to the object.
        EXPECT_EQ(ext->RefCount(), 1u) << c.what;
    }
}

} // namespace
} // namespace vx::test
