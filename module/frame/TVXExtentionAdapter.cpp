/*
 * Implements the host-facing extension object. Construct runs the host checks under a guard that
 * turns any exception into LastError text and a false Initialized answer; on success it connects
 * the module-wide bridge and calls the virtual Initialize. Execute and ExecuteConstText wrap every
 * host call in the same guard. ExecuteCommand then sends code 0 to ExecuteDefault, positive codes
 * to OpenCommand and negative codes to RunLifecycleCommand. BeforeDestroy logs, calls Finalize,
 * marks the bridge terminated and disconnects it, but only for an object whose construction
 * succeeded.
 */
#include "frame/TVXExtentionAdapter.h"

#include "com/Boundary.h"
#include "errors/VxError.h"
#include "frame/ModuleApplication.h"
#include "frame/TVxApplication.h"
#include "text/Utf8.h"

#include <QApplication>
#include <QWidget>

namespace vx {

using namespace vx::hostapi;

namespace {
// Construction is refused below this host version, unless CheckHostVersion answers false or the
// module name is Vx.Library, compared ignoring case.
constexpr double MinimumHostVersion = 1.59;

/// An error escaping a host-facing command becomes E_UNEXPECTED, result 3 and its text as the
/// last error, so that a caller reading only the result still sees the failure.
constexpr BoundaryRules HostFacing{E_UNEXPECTED, "发生未知错误。"};
} // namespace

bool IsAnyWindowModal() {
    // Answers false while no QApplication exists, so it can be called before the application is
    // created or after it is gone.
    return qApp && QApplication::activeModalWidget() != nullptr;
}

TVXExtentionAdapter::TVXExtentionAdapter() = default;
TVXExtentionAdapter::~TVXExtentionAdapter() = default;

void TVXExtentionAdapter::Construct(const std::string& moduleName,
                                    const std::string& expectedHostName, int moduleNumber) {
    // Resets the state first, so a failed check leaves m_initialized false, which both the test
    // below and Initialized() report.
    m_initialized = m_closeAccepted = m_terminating = false;
    m_hostValue = 0;
    m_version = 1.0;
    m_moduleName = moduleName;
    m_moduleNumber = moduleNumber;
    // Whatever fails here is answered through Initialized and LastError; the host still gets
    // the object and releases it as usual.
    CallGuarded(HostFacing, m_lastError, [&] {
        RunConstructionChecks(expectedHostName);
        // RunConstructionChecks ends by calling Initialize, so the flag is set only after the
        // overriding Initialize has returned without throwing.
        m_initialized = true;
    });
    if (!m_initialized)
        LetGoOfHost();
}

void TVXExtentionAdapter::LetGoOfHost() noexcept {
    // A construction that got as far as attaching the host library must not leave the shared
    // services behind: the destructor of an uninitialised object does not disconnect.
    try {
        // LibraryReady turns true only once Connect has attached a library, so a failure before
        // bridge->Connect (wrong host, old version) has nothing to disconnect.
        if (TVxApplication* bridge = AppBridgePtr(); bridge && bridge->LibraryReady())
            bridge->Disconnect();
    } catch (...) {
        // Nothing to report to: the reason of the failed construction is already recorded.
    }
}

void TVXExtentionAdapter::RunConstructionChecks(const std::string& expectedHostName) {
    TVxApplication* bridge = AppBridgePtr();
    if (!bridge || !bridge->HostBound())
        throw VxError("设置主应用程序接口失败.");
    // An empty expected name accepts any host; otherwise the two names must match ignoring case.
    if (!expectedHostName.empty() && !SameTextIgnoringCase(expectedHostName, bridge->HostName()))
        throw VxError("该文件不是当前应用程序的子系统.");
    if (CheckHostVersion() && !SameTextIgnoringCase(m_moduleName, "Vx.Library") &&
        bridge->HostVersion() < MinimumHostVersion)
        throw VxError("验证 " + bridge->HostName() +
                      " 应用程序版本过低，请升级 Vantorix.exe 到 8.0.1.33 及以上版本。");
    // Connect runs only after every check has passed; the settings applied by Initialize and the
    // later commands rely on the library it attaches.
    bridge->Connect();
    m_windowMode = bridge->GetConfigInfo().WindowMode;
    Initialize();
}

void TVXExtentionAdapter::Initialize() {
    TVxApplication* bridge = AppBridgePtr();
    if (!bridge || !bridge->HostBound())
        return;
    bridge->SetModuleName(m_moduleName);
    const VxSystemInfo info = bridge->GetSystemInfo();
    ModuleApplication::Instance().Adopt(info.Title, info.AppHandle, info.Icon);
    int result = 0;
    // Applies settings once at startup with kind 0; the result is not used.
    ApplySettings(result, 0);
}

void TVXExtentionAdapter::BeforeDestroy() {
    // A failed construction already let go of the host in Construct, so there is nothing to
    // finalize or disconnect.
    if (!m_initialized)
        return;
    TVxApplication* bridge = AppBridgePtr();
    try {
        if (bridge)
            bridge->WriteLog(2, "Dll 接口", "准备终止DLL接口", "Terminated");
        Finalize();
        if (bridge) {
            // SetTerminated writes its own log line, and WriteLog drops lines once Disconnect has
            // released the library, so it has to come first.
            bridge->SetTerminated(true);
            bridge->Disconnect();
        }
    } catch (...) {
        // The host is letting go of us; there is nobody left to report to.
    }
}

void* TVXExtentionAdapter::FindInterface(const GUID& iid) {
    // The three accepted IDs all get the same IVXExtention pointer; any other ID gets null.
    if (iid == IID_IUnknown || iid == IidOf<IVXInterface>() || iid == IidOf<IVXExtention>())
        return static_cast<IVXExtention*>(this);
    return nullptr;
}

HRESULT TVXExtentionAdapter::Version(double& version) {
    version = m_version;
    return S_OK;
}
HRESULT TVXExtentionAdapter::Name(std::string& name) {
    name = m_moduleName;
    return S_OK;
}
HRESULT TVXExtentionAdapter::LastError(std::string& text) {
    text = m_lastError;
    return S_OK;
}
HRESULT TVXExtentionAdapter::ModuleHandle(VxHandle& handle) {
    handle = reinterpret_cast<VxHandle>(&ModuleApplication::Instance());
    return S_OK;
}
HRESULT TVXExtentionAdapter::Initialized(VxBool16& initialized) {
    initialized = m_initialized ? VX_TRUE16 : VX_FALSE16;
    return S_OK;
}

HRESULT TVXExtentionAdapter::Execute(int code, int param, std::string& text, int& result) {
    // CallGuarded with HostFacing turns an escaping exception into an error HRESULT, a failed
    // result and m_lastError.
    return CallGuarded(HostFacing, m_lastError, result,
                       [&] { ExecuteCommand(result, code, text, param); });
}

HRESULT TVXExtentionAdapter::ExecuteConstText(int code, int param, const std::string& text,
                                              int& result) {
    return CallGuarded(HostFacing, m_lastError, result,
                       [&] { ExecuteConstTextCommand(result, text, param); });
}

void TVXExtentionAdapter::ExecuteCommand(int& result, int code, std::string& text, int param) {
    // Preset so that a code no branch answers reports NotHandled.
    result = ExecResult::NotHandled;
    TVxApplication* bridge = AppBridgePtr();
    if (!bridge || !bridge->HostBound()) {
        m_lastError = "加载核心接口失败。";
        result = ExecResult::Failed;
        return;
    }
    // For example, code 5 goes to OpenCommand, and code -2 reaches ApplySettings with param as the
    // settings kind.
    if (code == 0)
        ExecuteDefault(result, param, text);
    else if (code > 0)
        OpenCommand(result, code, text, param);
    else
        RunLifecycleCommand(result, code, text, param);
}

void TVXExtentionAdapter::RunLifecycleCommand(int& result, int code, std::string& text, int param) {
    switch (code) {
    case -12:
        m_hostValue = param;
        break;
    case -11:
        result = CheckHostVersion() ? 1 : 0;
        break;
    case -10:
        text = std::to_string(m_moduleNumber);
        result = ExecResult::Done;
        break;
    case -9:
        AppBridge().SetHostValue(param);
        break;
    case -8:
        m_terminating = true;
        result = ExecResult::Done;
        // The result is preset to Done, so an override that leaves it untouched agrees to
        // terminate.
        BeforeTerminate(result);
        break;
    case -7:
        CanClose(result);
        // Listeners hear about the close only when CanClose answered Done.
        if (result == ExecResult::Done)
            AppBridge().NotifyClosing();
        break;
    case -5:
        Idle(result);
        break;
    case -3:
        GetOpenWindows(result, text);
        break;
    case -2:
        ApplySettings(result, param);
        break;
    case -1:
        GetMenuItems(result, text);
        break;
    default:
        break; // -6, -4 and anything below -12: not handled
    }
}

void TVXExtentionAdapter::CanClose(int& result) {
    // The destructor runs on a normal return and during exception unwinding, so m_closeAccepted
    // matches whatever result was left, e.g. false while a modal dialog is open.
    struct RecordAnswer {
        int& result;
        bool& accepted;
        ~RecordAnswer() { accepted = result == ExecResult::Done; }
    } record{result, m_closeAccepted};
    result = ExecResult::Done;
    if (IsAnyWindowModal())
        result = ExecResult::Failed;
}

} // namespace vx
