#pragma once
// The substitute host's application and library objects: what a loaded extension sees.
#include "app/ComponentLoader.h"
#include "app/HostLog.h"
#include "app/HostSettings.h"
#include "app/HostUi.h"
#include "com/ComObject.h"
#include "hostapi/Interfaces.h"

#include <functional>
#include <map>
#include <memory>

namespace vx::host {

class HostLibrary;

/// Services the host's parts plug in; each may be left empty.
struct HostServices {
    std::function<std::string(int)> sqlText;      ///< statement text by SQL number
    std::function<ComPtr<IUnknown>()> connection; ///< the shared connection object
    std::function<ComPtr<IUnknown>()> slaveConnection;
    std::function<std::string()> connectionString;
    std::function<std::string(const std::string&, int)> inputCode;
    std::map<std::string, ComPtr<IUnknown>> serviceFactories; ///< by service name
};

class HostApplication final : public hostapi::IVxApplication, public ComObjectBase {
public:
    HostApplication(HostSettings settings, std::string binDir, bool verbose);
    ~HostApplication() override;
    VX_IMPLEMENT_IUNKNOWN

    HostSettings& Settings() { return m_settings; }
    HostLog& Log() { return m_log; }
    HostServices& Services() { return m_services; }
    void SetUi(std::unique_ptr<HostUi> ui) { m_ui = std::move(ui); }
    HostUi& Ui() { return *m_ui; }
    hostapi::VxPathInfo Paths() const;
    /// The window handles GetSystemInfo reports: the main window and its client area (QWidget
    /// pointers of this process); 0 while the host shows no window.
    void SetWindows(VxHandle mainWindow, VxHandle clientWindow);

    /// Makes `object` answer GetExtensionModule(name) (e.g. the print factory "Vx.Print").
    void RegisterExtensionModule(const std::string& name, ComPtr<IUnknown> object) {
        m_extensionModules[name] = std::move(object);
    }
    /// Loads the module beside the host and registers its object as "Vx.Insurance".
    ComPtr<hostapi::IVXExtention> LoadModule(const std::string& fileName = "libVXInsurance.so");
    /// Releases every component the host loaded, the module last.
    void Shutdown();

    HRESULT Version(double& version) override;
    HRESULT Name(std::string& name) override;
    HRESULT LastError(std::string& text) override;
    HRESULT GetSystemInfo(hostapi::VxSystemInfo& info) override;
    HRESULT GetConfigInfo(hostapi::VxConfigInfo& info) override;
    HRESULT GetUserInfo(hostapi::VxUserInfo& info) override;
    HRESULT GetPathInfo(hostapi::VxPathInfo& info) override;
    HRESULT GetFontInfo(hostapi::VxFontInfo& info) override;
    HRESULT SetOption(int option, VxBool16 flag) override;
    HRESULT GetExtensionModule(const std::string& name, std::string& error,
                               IUnknown** object) override;
    HRESULT GetServiceObject(const std::string& name, std::string& error,
                             IUnknown** object) override;
    HRESULT GetLibrary(IUnknown** library, int reserved, std::string& text) override;
    HRESULT LoadComponent(const std::string& fileName, std::string& error,
                          hostapi::IVXExtention** component) override;
    HRESULT ReleaseComponent(const std::string& fileName, std::string& text, int& value) override;
    HRESULT NotifyForm(const hostapi::VxFormInfo& info) override;
    HRESULT WaitIndicator(VxHandle window, const std::string* text, int action) override;
    HRESULT MessageBox(const hostapi::VxMsgInfo& info, int& result) override;
    HRESULT InputBox(const std::string& caption, const std::string& prompt, std::string& value,
                     VxBool16& confirmed) override;

protected:
    void* FindInterface(const GUID& iid) override;

private:
    HostSettings m_settings;
    std::string m_binDir;
    HostLog m_log;
    HostServices m_services;
    std::unique_ptr<HostUi> m_ui;
    ComPtr<HostLibrary> m_library;
    ComponentLoader m_components;
    std::string m_moduleFile;
    std::map<std::string, ComPtr<IUnknown>> m_extensionModules;
    std::map<int, VxBool16> m_options;
    std::string m_lastError;
    VxHandle m_mainWindow = 0;
    VxHandle m_clientWindow = 0;
};

} // namespace vx::host
