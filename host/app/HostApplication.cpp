/*
 * Implements the host application object that a loaded extension sees. It answers the application
 * interface from the settings, the console UI and its own fields, and hands out one shared library
 * object and the components the loader opens. The constructor builds the log, UI, library and
 * loader, then the input-code service and the work, temp and config folders under the home
 * directory. LoadModule records the module file and registers it as "Vx.Insurance". Shutdown
 * empties the extension map, releases that module and then everything left, and the destructor
 * calls it while swallowing any exception.
 */
#include "app/HostApplication.h"

#include "app/HostLibrary.h"
#include "app/InputCodes.h"
#include "errors/VxError.h"
#include "text/PrivateFiles.h"

#include <filesystem>

namespace vx::host {
using namespace vx::hostapi;

namespace {
// Appends '/' only when it is missing, so "home/work" becomes "home/work/" and an empty path
// becomes "/".
std::string WithSeparator(const std::filesystem::path& path) {
    std::string text = path.string();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}
} // namespace

// The initializers rely on declaration order: m_settings and m_binDir are declared before the log,
// UI and loader that read them, so reordering those members would hand them unconstructed objects.
HostApplication::HostApplication(HostSettings settings, std::string binDir, bool verbose)
    : m_settings(std::move(settings)), m_binDir(std::move(binDir)),
      m_log((std::filesystem::path(m_settings.HomeDir()) / "log").string(), verbose),
      m_ui(MakeConsoleUi(m_settings)), m_library(new HostLibrary(*this)), m_components(m_binDir) {
    m_services.inputCode = MakeInputCodeService(m_binDir);
    // The driver's settlements, exports and the module's fallback log live under these.
    for (const char* sub : {"work", "temp", "config"}) {
        // Each folder is tried on its own; a failure is logged at level 5, and the other folders
        // and the rest of construction still go ahead.
        try {
            CreatePrivateFolders((std::filesystem::path(m_settings.HomeDir()) / sub).string());
        } catch (const std::exception& e) {
            m_log.Write(5, "vxhost", "HostApplication", "建立目录", e.what());
        }
    }
}

HostApplication::~HostApplication() {
    try {
        Shutdown();
    } catch (...) {
        // A component that fails while it is let go cannot be helped any more.
    }
}

// Only these three ids resolve, all to the same IVxApplication pointer; any other id yields null.
void* HostApplication::FindInterface(const GUID& iid) {
    if (iid == IID_IUnknown || iid == IidOf<IVXInterface>() || iid == IidOf<IVxApplication>())
        return static_cast<IVxApplication*>(this);
    return nullptr;
}

VxPathInfo HostApplication::Paths() const {
    const std::filesystem::path home = m_settings.HomeDir();
    return {WithSeparator(home / "work"), WithSeparator(m_binDir), WithSeparator(home / "temp"),
            WithSeparator(home / "config")};
}

void HostApplication::SetWindows(VxHandle mainWindow, VxHandle clientWindow) {
    m_mainWindow = mainWindow;
    m_clientWindow = clientWindow;
}

ComPtr<IVXExtention> HostApplication::LoadModule(const std::string& fileName) {
    // If Load throws, nothing below runs, so neither the file name nor the registration is
    // recorded. A second call overwrites both, and only the last module gets the explicit release
    // in Shutdown.
    ComPtr<IVXExtention> module = m_components.Load(fileName, this);
    m_moduleFile = fileName;
    m_extensionModules["Vx.Insurance"] = ComPtr<IUnknown>(module.Get());
    return module;
}

void HostApplication::Shutdown() {
    m_extensionModules.clear();
    // Drivers first: the module releases its drivers through us while it ends.
    const std::string moduleFile = m_moduleFile;
    m_moduleFile.clear();
    ComponentLoader& components = m_components;
    if (!moduleFile.empty()) {
        components.Release(moduleFile);
    }
    components.ReleaseAll();
}

HRESULT HostApplication::Version(double& version) {
    version = m_settings.GetDouble("HostVersion");
    return S_OK;
}
HRESULT HostApplication::Name(std::string& name) {
    name = m_settings.Get("HostName");
    return S_OK;
}
HRESULT HostApplication::LastError(std::string& text) {
    text = m_lastError;
    return S_OK;
}
HRESULT HostApplication::GetSystemInfo(VxSystemInfo& info) {
    info = VxSystemInfo{};
    info.Title = m_settings.Get("Title");
    info.MainWindow = m_mainWindow;
    info.ClientWindow = m_clientWindow;
    return S_OK;
}
HRESULT HostApplication::GetConfigInfo(VxConfigInfo& info) {
    info = VxConfigInfo{};
    info.ShowBorder = m_settings.GetBool("ShowBorder") ? VX_TRUE16 : VX_FALSE16;
    info.UseColorScheme = m_settings.GetBool("UseColorScheme") ? VX_TRUE16 : VX_FALSE16;
    info.ImeName = m_settings.Get("ImeName");
    info.WindowMode = m_settings.GetInt("WindowMode");
    info.UIStyle = m_settings.GetInt("UIStyle");
    info.ColorScheme = m_settings.GetInt("ColorScheme");
    return S_OK;
}
HRESULT HostApplication::GetUserInfo(VxUserInfo& info) {
    info = VxUserInfo{};
    info.UserId = m_settings.GetInt("UserId");
    info.LoginCode = m_settings.Get("LoginCode");
    info.UserName = m_settings.Get("UserName");
    return S_OK;
}
HRESULT HostApplication::GetPathInfo(VxPathInfo& info) {
    info = Paths();
    return S_OK;
}
HRESULT HostApplication::GetFontInfo(VxFontInfo& info) {
    info = VxFontInfo{};
    info.FontName = m_settings.Get("FontName");
    info.UseFont = m_settings.GetBool("UseFont") ? VX_TRUE16 : VX_FALSE16;
    info.FontSize = m_settings.GetInt("FontSize");
    info.FontStyle = m_settings.GetInt("FontStyle");
    return S_OK;
}
HRESULT HostApplication::SetOption(int option, VxBool16 flag) {
    m_options[option] = flag;
    return S_OK;
}
HRESULT HostApplication::GetExtensionModule(const std::string& name, std::string& error,
                                            IUnknown** object) {
    // An unknown name is not an error result: the call returns S_OK with a message in `error` and
    // *object left null, so callers must test the pointer rather than the HRESULT.
    if (!object)
        return E_POINTER;
    *object = nullptr;
    auto it = m_extensionModules.find(name);
    if (it == m_extensionModules.end()) {
        error = "主程序没有加载组件: " + name;
        return S_OK;
    }
    CopyTo(it->second, object);
    return S_OK;
}
// Same contract as GetExtensionModule, looked up in the plugged-in service map, which may be
// empty.
HRESULT HostApplication::GetServiceObject(const std::string& name, std::string& error,
                                          IUnknown** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    auto it = m_services.serviceFactories.find(name);
    if (it == m_services.serviceFactories.end()) {
        error = "主程序没有提供服务: " + name;
        return S_OK;
    }
    CopyTo(it->second, object);
    return S_OK;
}
// The reserved number and the text are ignored. Each caller gets the same library object with one
// reference added, which it must release.
HRESULT HostApplication::GetLibrary(IUnknown** library, int, std::string&) {
    if (!library)
        return E_POINTER;
    *library = static_cast<IVXLibrary3*>(m_library.Get());
    (*library)->AddRef();
    return S_OK;
}
HRESULT HostApplication::LoadComponent(const std::string& fileName, std::string& error,
                                       IVXExtention** component) {
    if (!component)
        return E_POINTER;
    *component = nullptr;
    // A failed load is also reported through `error`, with S_OK, a null component and a log entry,
    // rather than as a failing HRESULT.
    try {
        CopyTo(m_components.Load(fileName, this), component);
    } catch (const std::exception& e) {
        error = e.what();
        m_log.Write(5, "vxhost", "组件", "加载组件", error);
    }
    return S_OK;
}
HRESULT HostApplication::ReleaseComponent(const std::string& fileName, std::string& text,
                                          int& value) {
    // value is 1 when the loader reports a release and 0 otherwise; text is always cleared.
    value = m_components.Release(fileName) ? 1 : 0;
    text.clear();
    return S_OK;
}
HRESULT HostApplication::NotifyForm(const VxFormInfo& info) {
    m_ui->FormChanged(info);
    return S_OK;
}
HRESULT HostApplication::WaitIndicator(VxHandle, const std::string* text, int action) {
    // A null text is shown as an empty string.
    m_ui->Wait(action, text ? *text : std::string());
    return S_OK;
}
HRESULT HostApplication::MessageBox(const VxMsgInfo& info, int& result) {
    result = m_ui->MessageBox(info);
    return S_OK;
}
HRESULT HostApplication::InputBox(const std::string& caption, const std::string& prompt,
                                  std::string& value, VxBool16& confirmed) {
    confirmed = m_ui->InputBox(caption, prompt, value) ? VX_TRUE16 : VX_FALSE16;
    return S_OK;
}

} // namespace vx::host
