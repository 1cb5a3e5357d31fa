/*
 * Implements a scripted host application and library for tests. FakeHost copies its public fields
 * into each out-parameter and appends a text record to calls for some methods. Lookups of modules,
 * services and components that miss return S_OK with a null object and an error text, so callers
 * must check the object. GetLibrary hands out the FakeLibrary the host owns. The library answers
 * from its own public maps and records QueryFlag into its host's calls list. GetServiceObject
 * wraps each service in a new ServiceFactory.
 */
#include "support/FakeHost.h"

#include "xml/XmlDocument.h"

#include <algorithm>

namespace vx::test {
using namespace vx::hostapi;

namespace {

// A factory around one fixed service object: GetService ignores its int and string arguments, sets
// value to 0 and copies out the same object on every call.
class ServiceFactory final : public IVXServiceFactory, public ComObjectBase {
public:
    explicit ServiceFactory(ComPtr<IUnknown> service) : m_service(std::move(service)) {}
    VX_IMPLEMENT_IUNKNOWN
    HRESULT GetService(IUnknown** service, int, const std::string&, int& value) override {
        value = 0;
        CopyTo(m_service, service);
        return S_OK;
    }

protected:
    // IUnknown and IVXServiceFactory resolve to the same pointer; every other interface is
    // refused.
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<IVXServiceFactory>())
            return static_cast<IVXServiceFactory*>(this);
        return nullptr;
    }

private:
    ComPtr<IUnknown> m_service;
};
} // namespace

ComPtr<IUnknown> MakeServiceFactory(ComPtr<IUnknown> service) {
    // The pointer goes through the IVXServiceFactory base, the same base FindInterface uses for
    // IUnknown.
    return ComPtr<IUnknown>(
        static_cast<IVXServiceFactory*>(new ServiceFactory(std::move(service))));
}

// The host owns its library, and the library keeps a reference back to the host for QueryFlag.
FakeHost::FakeHost() : m_library(new FakeLibrary(*this)) {}
FakeHost::~FakeHost() = default;

bool FakeHost::WasCalled(const std::string& call) const {
    // Matches whole entries only, so "GetLibrary" matches but "GetServiceObject" needs its name in
    // parentheses as well.
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

void* FakeHost::FindInterface(const GUID& iid) {
    // IVXInterface and IVxApplication are both served by the same IVxApplication pointer.
    if (iid == IID_IUnknown || iid == IidOf<IVXInterface>() || iid == IidOf<IVxApplication>())
        return static_cast<IVxApplication*>(this);
    return nullptr;
}

HRESULT FakeHost::Version(double& v) {
    v = version;
    return S_OK;
}
HRESULT FakeHost::Name(std::string& n) {
    n = name;
    return S_OK;
}
HRESULT FakeHost::LastError(std::string& text) {
    text = "fake host error";
    return S_OK;
}
HRESULT FakeHost::GetSystemInfo(VxSystemInfo& info) {
    info = systemInfo;
    return S_OK;
}
HRESULT FakeHost::GetConfigInfo(VxConfigInfo& info) {
    info = configInfo;
    return S_OK;
}
HRESULT FakeHost::GetUserInfo(VxUserInfo& info) {
    calls.push_back("GetUserInfo");
    info = userInfo;
    return S_OK;
}
HRESULT FakeHost::GetPathInfo(VxPathInfo& info) {
    info = pathInfo;
    return S_OK;
}
HRESULT FakeHost::GetFontInfo(VxFontInfo& info) {
    info = fontInfo;
    return S_OK;
}
HRESULT FakeHost::SetOption(int option, VxBool16 flag) {
    // For example, option 5 with flag 1 records "SetOption(5,1)" and stores "1" under key 5 in
    // options.
    calls.push_back("SetOption(" + std::to_string(option) + "," + std::to_string(flag) + ")");
    options[option] = std::to_string(flag);
    return S_OK;
}
HRESULT FakeHost::GetExtensionModule(const std::string& n, std::string& error, IUnknown** object) {
    calls.push_back("GetExtensionModule(" + n + ")");
    // On a miss the HRESULT is still S_OK; the null object and the error text, which ends with the
    // name, carry the failure.
    auto it = extensionModules.find(n);
    if (it == extensionModules.end()) {
        error = "组件未加载: " + n;
        *object = nullptr;
        return S_OK;
    }
    CopyTo(it->second, object);
    return S_OK;
}
HRESULT FakeHost::GetServiceObject(const std::string& n, std::string& error, IUnknown** object) {
    calls.push_back("GetServiceObject(" + n + ")");
    auto it = services.find(n);
    if (it == services.end()) {
        error = "服务不存在: " + n;
        *object = nullptr;
        return S_OK;
    }
    // Each call builds a new factory around the stored service.
    CopyTo(MakeServiceFactory(it->second), object);
    return S_OK;
}
HRESULT FakeHost::GetLibrary(IUnknown** library, int, std::string&) {
    calls.push_back("GetLibrary");
    // With provideLibrary false, tests see a host that has no library, with S_OK and a null
    // pointer.
    if (!provideLibrary) {
        *library = nullptr;
        return S_OK;
    }
    *library = static_cast<IVXLibrary3*>(m_library.Get());
    (*library)->AddRef();
    return S_OK;
}
HRESULT FakeHost::LoadComponent(const std::string& fileName, std::string& error,
                                IVXExtention** component) {
    calls.push_back("LoadComponent(" + fileName + ")");
    const auto found = components.find(fileName);
    // A name mapped to an empty pointer counts as missing.
    if (found != components.end() && found->second) {
        found->second->AddRef();
        *component = found->second.Get();
        return S_OK;
    }
    error = "未找到组件: " + fileName;
    *component = nullptr;
    return S_OK;
}
HRESULT FakeHost::ReleaseComponent(const std::string& fileName, std::string&, int& value) {
    // Only recorded; the component is not dropped from components, and value is always 0.
    calls.push_back("ReleaseComponent(" + fileName + ")");
    value = 0;
    return S_OK;
}
HRESULT FakeHost::NotifyForm(const VxFormInfo& info) {
    formNotifications.push_back(info);
    return S_OK;
}
HRESULT FakeHost::WaitIndicator(VxHandle, const std::string* text, int action) {
    // A null text is stored as an empty string, next to the action code.
    waitActions.emplace_back(action, text ? *text : std::string());
    return S_OK;
}
HRESULT FakeHost::MessageBox(const VxMsgInfo& info, int& result) {
    messages.push_back(info);
    result = messageBoxAnswer;
    return S_OK;
}
HRESULT FakeHost::InputBox(const std::string& caption, const std::string&, std::string& value,
                           VxBool16& confirmed) {
    calls.push_back("InputBox(" + caption + ")");
    // A failure returns before value or confirmed is written.
    if (inputBoxFails)
        return E_FAIL;
    value = inputAnswer;
    confirmed = inputConfirmed ? VX_TRUE16 : VX_FALSE16;
    return S_OK;
}

// --- library

bool FakeLibrary::HasLog(int level, const std::string& title) const {
    // True if any entry has both the given level and the given title; module, source and text are
    // not compared.
    return std::any_of(log.begin(), log.end(),
                       [&](const LogEntry& e) { return e.level == level && e.title == title; });
}

FakeLibrary::FakeLibrary(FakeHost& host)
    : ExtensionObject("Vx.Library", 3.0, {E_FAIL, "fake library failure"}), m_host(host) {}

void* FakeLibrary::FindInterface(const GUID& iid) {
    // Interfaces the ExtensionObject base knows come first, so only the library interfaces are
    // handled here.
    if (void* found = ExtensionObject::FindInterface(iid))
        return found;
    if (iid == IidOf<IVXLibrary>() || iid == IidOf<IVXLibrary2>())
        return static_cast<IVXLibrary3*>(this);
    // Setting isVersion3 false makes the library look like an older one that answers only
    // IVXLibrary and IVXLibrary2.
    if (iid == IidOf<IVXLibrary3>() && isVersion3)
        return static_cast<IVXLibrary3*>(this);
    return nullptr;
}

HRESULT FakeLibrary::Version(double& v) {
    v = version;
    return S_OK;
}
HRESULT FakeLibrary::Execute(int, int, std::string&, int& result) {
    // Always reports that the command was not handled.
    result = ExecResult::NotHandled;
    return S_OK;
}
HRESULT FakeLibrary::ConnectionObject(IUnknown** connection) {
    CopyTo(connectionObject, connection);
    return S_OK;
}
HRESULT FakeLibrary::ConnectionMode(int& mode) {
    mode = connectionMode;
    return S_OK;
}
HRESULT FakeLibrary::ConnectionString(std::string& text) {
    text = connectionString;
    return S_OK;
}
HRESULT FakeLibrary::DebugMode(VxBool16& debug) {
    debug = debugMode ? VX_TRUE16 : VX_FALSE16;
    return S_OK;
}
HRESULT FakeLibrary::ResourceModule(VxHandle& module) {
    module = 0;
    return S_OK;
}
HRESULT FakeLibrary::NewXMLDocument(TVXXMLDocument** document) {
    CopyTo(core::CreateXmlDocument(), document);
    return S_OK;
}
HRESULT FakeLibrary::SQLText(int sqlNumber, std::string& text) {
    auto it = sqlTexts.find(sqlNumber);
    // An unknown number gives a text that contains the number, with S_OK rather than an error.
    text = it != sqlTexts.end() ? it->second : "脚本[" + std::to_string(sqlNumber) + "]不存在";
    return S_OK;
}
HRESULT FakeLibrary::TextResource(const std::string&, int, std::string& text) {
    text.clear();
    return S_OK;
}
HRESULT FakeLibrary::UserValue(const std::string& n, std::string& value) {
    auto it = userValues.find(n);
    value = it != userValues.end() ? it->second : std::string();
    return S_OK;
}
HRESULT FakeLibrary::WriteLog(int level, const std::string& module, const std::string& source,
                              const std::string& title, const std::string& text) {
    log.push_back({level, module, source, title, text});
    return S_OK;
}
HRESULT FakeLibrary::InputCode(const std::string& text, int kind, std::string& code, int flag) {
    inputCodeKinds.push_back(kind);
    // An empty inputCode callback answers an empty code; the flag is ignored, but every kind is
    // recorded.
    code = inputCode ? inputCode(text, kind) : std::string();
    return S_OK;
}
int FakeLibrary::QueryFlag(const std::string& n) {
    // Recorded in the host's calls, so one list shows the order of host and library calls; an
    // unknown flag reads as 0.
    m_host.calls.push_back("QueryFlag(" + n + ")");
    auto it = flags.find(n);
    return it != flags.end() ? it->second : 0;
}
int FakeLibrary::ReadOption(const std::string& n, std::string& value) {
    auto it = options.find(n);
    // Returns 0 and leaves value untouched on a miss, or 1 after copying the stored text.
    if (it == options.end())
        return 0;
    value = it->second;
    return 1;
}
HRESULT FakeLibrary::SlaveConnection(IUnknown** connection) {
    CopyTo(slaveConnection, connection);
    return S_OK;
}

} // namespace vx::test
