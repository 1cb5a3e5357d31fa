/*
 * Wraps the host application and its library behind one module-wide bridge object, which
 * InstallAppBridge creates and AppBridge or AppBridgePtr reach. BindHost stores the application
 * interface. Connect then fetches the library, picks up the newer library interface when present,
 * decides whether the user counts as administrator and notifies the listeners. Calls made through
 * RequireApplication or RequireLibrary throw VxError when that interface is missing, and CheckHost
 * turns a failing host HRESULT into a VxError carrying the host's own text. Disconnect, which the
 * destructor also runs, notifies first and then drops both library pointers and the listener list.
 */
#include "frame/TVxApplication.h"

#include "db/ConnectionString.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "text/Utf8.h"

#include <algorithm>
#include <memory>

namespace vx {

using namespace vx::hostapi;

namespace {

// Null before InstallAppBridge and after DestroyAppBridge; AppBridgePtr then returns null and
// AppBridge throws.
std::unique_ptr<TVxApplication> g_appBridge;

/// A failing host call becomes an exception with the host's own explanation.
void CheckHost(HRESULT hr, IVXInterface* source, const std::string& fallback) {
    if (Succeeded(hr))
        return;
    // The source's own LastError text is used when present; the fallback is used only when the
    // source is null or gives empty text.
    std::string text;
    if (source)
        source->LastError(text);
    throw VxError(text.empty() ? fallback : text);
}

// Value-initialises the record, so fields the host leaves unset keep their zero or empty values.
template <class Record> Record Fresh() {
    return Record{};
}

} // namespace

TVxApplication::TVxApplication(std::string moduleFileName)
    : m_moduleFileName(std::move(moduleFileName)) {
    // Amounts the module writes into statements, documents and messages never group digits.
    SetThousandSeparator({});
}

TVxApplication::~TVxApplication() {
    try {
        // Disconnect notifies listeners, so it may throw here; the application reference is
        // released only after that.
        Disconnect();
    } catch (...) {
        // Shutting down: nothing left to tell.
    }
    m_application.Reset();
    m_listeners.clear();
}

void TVxApplication::BindHost(IVxApplication* application) {
    try {
        // Rebinding clears the administrator flag; it is decided again only when a library gets
        // attached.
        m_isAdmin = false;
        m_application = ComPtr<IVxApplication>(application);
        m_hostBound = application != nullptr;
    } catch (...) {
    }
}

void TVxApplication::Connect() {
    // Does nothing without a host or with a library already attached, so a second call attaches
    // nothing new.
    if (!m_hostBound || m_libraryReady)
        return;
    ComPtr<IUnknown> raw;
    std::string text;
    // The text filled by GetLibrary also serves as the fallback, used when the failing call leaves
    // the host's LastError empty.
    CheckHost(m_application->GetLibrary(raw.Put(), 0, text), m_application.Get(), text);
    // A null library leaves m_libraryReady false, yet listeners are still told Connected, and a
    // later Connect will try again.
    if (raw)
        AttachLibrary(raw.As<IVXLibrary2>());
    Notify(LifecycleEvent::Connected);
}

void TVxApplication::AttachLibrary(ComPtr<IVXLibrary2> library) {
    m_library = std::move(library);
    m_libraryReady = static_cast<bool>(m_library);
    // Cleared first so that a library lacking IVXLibrary3 leaves it null; GetSlaveConnection then
    // returns an empty pointer.
    m_library3.Reset();
    if (!m_libraryReady)
        return;
    m_library3 = m_library.As<IVXLibrary3>();
    DecideAdministrator();
}

void TVxApplication::DecideAdministrator() {
    // Hosts of library version 2.1 keep the administrator flag themselves.
    if (Format("%g", {LibraryVersion()}) == "2.1") {
        m_isAdmin = m_library->QueryFlag(".AsAdmin") == 1;
        return;
    }
    const VxUserInfo user = GetUserInfo();
    // Otherwise the user must have id 0 and exactly the fixed login code, compared ignoring case.
    m_isAdmin = user.UserId == 0 && SameTextIgnoringCase(user.LoginCode, "ZNSYS");
}

void TVxApplication::Disconnect() {
    // Listeners are told while the library is still attached. The list is then cleared, so they
    // must register again after a reconnect.
    Notify(LifecycleEvent::Disconnecting);
    m_library3.Reset();
    m_library.Reset();
    m_libraryReady = false;
    m_listeners.clear();
}

void TVxApplication::AddListener(Listener listener) {
    // Null and duplicate listeners are skipped; listeners are compared with ==.
    if (listener &&
        std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void TVxApplication::NotifyClosing() {
    Notify(LifecycleEvent::ClosingConfirmed);
}

void TVxApplication::Notify(LifecycleEvent event) {
    // A listener may add listeners while being told; iterate over a copy.
    const std::vector<Listener> listeners = m_listeners;
    for (Listener l : listeners)
        l(static_cast<std::uint8_t>(event));
}

IVxApplication& TVxApplication::RequireApplication() {
    if (!m_hostBound)
        throw VxError("设置主应用程序接口失败.");
    return *m_application;
}

IVXLibrary2& TVxApplication::RequireLibrary() {
    if (!m_libraryReady)
        throw VxError("主程序库接口不可用.");
    return *m_library;
}

std::string TVxApplication::HostName() {
    std::string name;
    IVxApplication& app = RequireApplication();
    CheckHost(app.Name(name), &app, "读取主程序名称失败.");
    return name;
}

double TVxApplication::HostVersion() {
    double version = 0;
    IVxApplication& app = RequireApplication();
    CheckHost(app.Version(version), &app, "读取主程序版本失败.");
    return version;
}

double TVxApplication::LibraryVersion() {
    // Answers 0 without a library instead of throwing.
    if (!m_libraryReady)
        return 0;
    double version = 0;
    CheckHost(m_library->Version(version), m_library.Get(), "读取主程序库版本失败.");
    return version;
}

// Each generated getter starts from a value-initialised record and needs the bound host; a failing
// call throws with the host's text or the fixed fallback.
#define VX_HOST_RECORD(Method, Record)                                                             \
    Record TVxApplication::Method() {                                                              \
        Record info = Fresh<Record>();                                                             \
        IVxApplication& app = RequireApplication();                                                \
        CheckHost(app.Method(info), &app, "读取主程序信息失败.");                                  \
        return info;                                                                               \
    }
VX_HOST_RECORD(GetSystemInfo, VxSystemInfo)
VX_HOST_RECORD(GetConfigInfo, VxConfigInfo)
VX_HOST_RECORD(GetUserInfo, VxUserInfo)
VX_HOST_RECORD(GetPathInfo, VxPathInfo)
VX_HOST_RECORD(GetFontInfo, VxFontInfo)
#undef VX_HOST_RECORD

ComPtr<IUnknown> TVxApplication::GetHostService(const std::string& name, int flag) {
    IVxApplication& app = RequireApplication();
    ComPtr<IUnknown> raw;
    std::string error;
    // The HRESULT of this call is not checked. A failure shows up as a missing factory and is
    // reported with the host's error text when it gave one.
    app.GetServiceObject(name, error, raw.Put());
    ComPtr<IVXServiceFactory> factory = raw.As<IVXServiceFactory>();
    if (!factory)
        throw VxError(error.empty() ? "主程序未提供服务: " + name : error);
    ComPtr<IUnknown> service;
    int value = 0;
    // Both a failing HRESULT and a null service count as not provided; value is not used
    // afterwards.
    if (Failed(factory->GetService(service.Put(), flag, name, value)) || !service)
        throw VxError("主程序未提供服务: " + name);
    return service;
}

ComPtr<IVXCheckUser> TVxApplication::GetCheckUser() {
    ComPtr<IVXCheckUser> checker = GetHostService("IVXCheckUser").As<IVXCheckUser>();
    // The service may lack IVXCheckUser, in which case the cast yields null, so it is checked
    // again.
    if (!checker)
        throw VxError("主程序未提供服务: IVXCheckUser");
    return checker;
}

ComPtr<IUnknown> TVxApplication::GetGridConfig() {
    return GetHostService("IVXGridConfig");
}
ComPtr<IUnknown> TVxApplication::GetDataPicker() {
    return GetHostService("IVXDataPicker");
}
ComPtr<IUnknown> TVxApplication::GetFindDialog() {
    return GetHostService("IVXFindDialog");
}

ComPtr<IUnknown> TVxApplication::GetExtensionModule(const std::string& name) {
    IVxApplication& app = RequireApplication();
    ComPtr<IUnknown> object;
    std::string error;
    app.GetExtensionModule(name, error, object.Put());
    if (!object)
        throw VxError(error.empty() ? "主程序未加载组件: " + name : error);
    return object;
}

bool TVxApplication::IsAdministrator(bool check) {
    // A cached true answer is returned at once, and with check false the cache is returned as is.
    // With check true a non-administrator is asked through the host's right check, without a
    // prompt.
    if (m_isAdmin || !check)
        return m_isAdmin;
    return CheckUserRight("ZNSYS", false);
}

bool TVxApplication::CheckUserRight(const std::string& rightName, bool prompt) {
    VxBool16 granted = VX_FALSE16;
    GetCheckUser()->CheckRight(rightName, prompt ? VX_TRUE16 : VX_FALSE16, granted);
    // Any nonzero answer from the host counts as granted.
    return granted != 0;
}

ComPtr<TVXXMLDocument> TVxApplication::CreateXMLDocument() {
    ComPtr<TVXXMLDocument> document;
    // No library, a failed call and a null document all raise the same error.
    if (!m_libraryReady || Failed(m_library->NewXMLDocument(document.Put())) || !document)
        throw VxError("创建XML文档管理接口失败.");
    return document;
}

std::string TVxApplication::GetSQLText(int sqlNumber) {
    // Without a library the statement is empty, and FormatSQL then formats an empty string.
    if (!m_libraryReady)
        return {};
    std::string text;
    CheckHost(m_library->SQLText(sqlNumber, text), m_library.Get(), "提取脚本失败.");
    return text;
}

std::string TVxApplication::FormatSQL(int sqlNumber, std::span<const Variant> args) {
    return FormatSQLText(GetSQLText(sqlNumber), args);
}

std::string TVxApplication::FormatSQLText(const std::string& text, std::span<const Variant> args) {
    try {
        return Format(text, args);
    } catch (const std::exception&) {
        // A formatting failure is logged at level 5 with the statement text, masked by WriteLog,
        // and then rethrown to the caller.
        WriteLog(5, m_hostBound ? HostName() : std::string(), text, "提取脚本");
        throw;
    }
}

std::optional<std::string> TVxApplication::ReadHostOption(const std::string& name) {
    std::string value;
    // Only a return of exactly 1 counts as found.
    if (RequireLibrary().ReadOption(name, value) != 1)
        return std::nullopt;
    return value;
}

bool TVxApplication::ReadProgramOption(int command, int& first, int& second) {
    // The option name joins the module name and the command: module Sales with command 3 reads
    // ".Programs Sales;3".
    const std::string name = Format("%s;%d", {".Programs " + m_moduleName, command});
    const std::optional<std::string> value = ReadHostOption(name);
    if (!value)
        return false;
    const std::size_t split = value->find(';');
    // A value without ';' still counts as found but leaves first and second unchanged.
    if (split == std::string::npos)
        return true;
    auto toInt = [](const std::string& text) {
        try {
            return Variant(Trim(text)).AsInt();
        } catch (const std::exception&) {
            return 0;
        }
    };
    // "10; 20" gives first 10 and second 20. Each part is trimmed, and a part whose conversion
    // throws becomes 0.
    first = toInt(value->substr(0, split));
    second = toInt(value->substr(split + 1));
    return true;
}

int TVxApplication::GetConnectionMode() {
    int mode = 0;
    IVXLibrary2& lib = RequireLibrary();
    CheckHost(lib.ConnectionMode(mode), &lib, "读取连接方式失败.");
    return mode;
}

ComPtr<IUnknown> TVxApplication::GetConnectionObject() {
    ComPtr<IUnknown> connection;
    IVXLibrary2& lib = RequireLibrary();
    CheckHost(lib.ConnectionObject(connection.Put()), &lib, "读取数据库连接失败.");
    return connection;
}

std::string TVxApplication::GetConnectionString() {
    std::string text;
    IVXLibrary2& lib = RequireLibrary();
    CheckHost(lib.ConnectionString(text), &lib, "读取数据库连接字符串失败.");
    return text;
}

ComPtr<IUnknown> TVxApplication::GetSlaveConnection() {
    ComPtr<IUnknown> connection;
    // Empty without the newer library interface; the call's own result is not checked.
    if (m_library3)
        m_library3->SlaveConnection(connection.Put());
    return connection;
}

bool TVxApplication::DebugMode() {
    VxBool16 debug = VX_FALSE16;
    // False without a library.
    if (m_libraryReady)
        m_library->DebugMode(debug);
    return debug != 0;
}

std::string TVxApplication::MachineName() {
    return RequireLibrary().MachineName();
}
std::string TVxApplication::MachineAddress() {
    return RequireLibrary().MachineAddress();
}

void TVxApplication::WriteLog(int level, const std::string& source, const std::string& text,
                              const std::string& title) {
    // Lines written before Connect or after Disconnect are dropped without notice.
    if (!m_libraryReady)
        return;
    // Connection strings and statements may carry passwords: never in clear in a log.
    m_library->WriteLog(level, m_moduleName, source, title, db::MaskSecrets(text));
}

int TVxApplication::MessageBox(const std::string& text, const std::string& caption,
                               int defaultValue, int flags2, int style) {
    return MessageBoxButtons(text, caption, defaultValue, flags2, style, {});
}

int TVxApplication::ShowMessage(const std::string& text, int style, int defaultValue, int flags2) {
    // The caption is the host's system title, read with one extra host call for each message.
    return MessageBox(text, GetSystemInfo().Title, defaultValue, flags2, style);
}

int TVxApplication::MessageBoxButtons(const std::string& text, const std::string& caption,
                                      int defaultValue, int flags2, int style,
                                      const std::string& buttons) {
    IVxApplication& app = RequireApplication();
    VxMsgInfo info;
    // The owner comes from the active-window callback when one is set, otherwise 0.
    info.Owner = m_activeWindow ? m_activeWindow() : 0;
    info.Flags2 = flags2;
    info.Style = style;
    info.DefaultValue = defaultValue;
    info.Caption = caption;
    info.Text = text;
    info.Buttons = buttons;
    int result = 0;
    CheckHost(app.MessageBox(info, result), &app, "显示消息失败.");
    return result;
}

void TVxApplication::ShowWaitText(const std::string& text) {
    RequireApplication().WaitIndicator(0, &text, WaitAction::Show);
}
void TVxApplication::HideWaitText() {
    RequireApplication().WaitIndicator(0, nullptr, WaitAction::Hide);
}
void TVxApplication::ReportConnectionLost() {
    RequireApplication().WaitIndicator(0, nullptr, WaitAction::ConnectionLost);
}

bool TVxApplication::InputQuery(const std::string& caption, const std::string& prompt, bool flag,
                                std::string& value) {
    IVxApplication& app = RequireApplication();
    constexpr int inputOption = 16;
    // The option holds only for this one input box. RestoreOption's destructor sets it back to
    // false even when CheckHost throws.
    app.SetOption(inputOption, flag ? VX_TRUE16 : VX_FALSE16);
    struct RestoreOption {
        IVxApplication& app;
        ~RestoreOption() {
            try {
                app.SetOption(inputOption, VX_FALSE16);
            } catch (...) {
            }
        }
    } restore{app};
    VxBool16 confirmed = VX_FALSE16;
    CheckHost(app.InputBox(caption, prompt, value, confirmed), &app, "输入框显示失败.");
    return confirmed != 0;
}

void TVxApplication::NotifyForm(int kind, VxHandle handle, const std::string& caption,
                                VxHandle icon) {
    VxFormInfo info;
    info.Kind = kind;
    info.Handle = handle;
    info.Caption = caption;
    info.Icon = icon;
    RequireApplication().NotifyForm(info);
}

std::string TVxApplication::GetInputCode(const std::string& text, int kind, int flag) {
    IVXLibrary2& lib = RequireLibrary();
    // Libraries before 2.7 know only the first two kinds.
    if (LibraryVersion() < 2.7 && kind > 2)
        kind = 1;
    std::string code;
    // E.g. kind 3 on library version 2.6 is sent as kind 1; kinds up to 2, and any kind on 2.7 or
    // later, pass unchanged.
    CheckHost(lib.InputCode(text, kind, code, flag), &lib, "读取输入码失败.");
    return code;
}

std::string TVxApplication::GetHostValue(const std::string& name) {
    // No library or an empty name gives an empty string. The host call's result is not checked, so
    // a failed lookup gives whatever value holds.
    if (!m_libraryReady || name.empty())
        return {};
    std::string value;
    m_library->UserValue(name, value);
    return value;
}

void TVxApplication::SetTerminated(bool terminated) {
    // Only an actual change is logged, and the log line is dropped when no library is attached.
    if (terminated == m_terminated)
        return;
    m_terminated = terminated;
    WriteLog(2, "VxApplication", "Terminated 终止应用程序接口", "Terminated");
}

// --- the module-wide instance

TVxApplication* AppBridgePtr() {
    return g_appBridge.get();
}

TVxApplication& AppBridge() {
    if (!g_appBridge)
        throw VxError("设置主应用程序接口失败.");
    return *g_appBridge;
}

TVxApplication& InstallAppBridge(std::string moduleFileName) {
    // Installing again replaces the previous bridge, whose destructor disconnects it.
    g_appBridge = std::make_unique<TVxApplication>(std::move(moduleFileName));
    return *g_appBridge;
}

void DestroyAppBridge() {
    g_appBridge.reset();
}

int VXUserInfo::Empid() {
    try {
        // A missing bridge or a value whose conversion throws a std::exception gives 0.
        return Variant(Trim(AppBridge().GetHostValue("Empid"))).AsInt();
    } catch (const std::exception&) {
        return 0;
    }
}
std::string VXUserInfo::EmpName() {
    return AppBridge().GetHostValue("EmpName");
}
std::string VXUserInfo::EmpNo() {
    return AppBridge().GetHostValue("EmpNo");
}

} // namespace vx
