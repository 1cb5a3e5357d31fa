#pragma once
// The module's one way to the host: log, message boxes, SQL texts, paths, user, XML documents
// and host services. One instance exists while the module is loaded (AppBridge()).
#include "com/ComPtr.h"
#include "hostapi/Interfaces.h"
#include "hostapi/Xml.h"
#include "values/Variant.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vx {

/// Lifecycle values sent to listeners.
enum class LifecycleEvent : std::uint8_t { Connected = 0, Disconnecting = 1, ClosingConfirmed = 2 };

class TVxApplication final {
public:
    using Listener = void (*)(std::uint8_t);

    explicit TVxApplication(std::string moduleFileName);
    ~TVxApplication();
    TVxApplication(const TVxApplication&) = delete;
    TVxApplication& operator=(const TVxApplication&) = delete;

    // --- binding and lifecycle
    void BindHost(vx::hostapi::IVxApplication* application);
    bool HostBound() const { return m_hostBound; }
    void Connect();
    void Disconnect();
    void AddListener(Listener listener);
    void NotifyClosing();
    bool LibraryReady() const { return m_libraryReady; }

    // --- host identity
    std::string HostName();
    double HostVersion();
    double LibraryVersion();
    const std::string& ModuleName() const { return m_moduleName; }
    void SetModuleName(const std::string& name) { m_moduleName = name; }
    const std::string& ModuleFileName() const { return m_moduleFileName; }
    /// The value of lifecycle command -9; kept, not read.
    void SetHostValue(int value) { m_hostValue = value; }
    int HostValue() const { return m_hostValue; }

    // --- records
    vx::hostapi::VxSystemInfo GetSystemInfo();
    vx::hostapi::VxConfigInfo GetConfigInfo();
    vx::hostapi::VxUserInfo GetUserInfo();
    vx::hostapi::VxPathInfo GetPathInfo();
    vx::hostapi::VxFontInfo GetFontInfo();

    // --- services
    /// Throws VxError with the host's text when the service is not available.
    vx::ComPtr<vx::IUnknown> GetHostService(const std::string& name, int flag = 0);
    vx::ComPtr<vx::hostapi::IVXCheckUser> GetCheckUser();
    vx::ComPtr<vx::IUnknown> GetGridConfig();
    vx::ComPtr<vx::IUnknown> GetDataPicker();
    vx::ComPtr<vx::IUnknown> GetFindDialog();
    /// Another extension component of the host, e.g. "Vx.Insurance"; throws with the host's text.
    vx::ComPtr<vx::IUnknown> GetExtensionModule(const std::string& name);
    bool IsAdministrator(bool check);
    bool CheckUserRight(const std::string& rightName, bool prompt);
    vx::ComPtr<vx::hostapi::TVXXMLDocument> CreateXMLDocument();

    // --- statements
    std::string GetSQLText(int sqlNumber);
    /// Fetches and formats; on failure logs at level 5 and re-raises.
    std::string FormatSQL(int sqlNumber, std::span<const vx::Variant> args);
    /// Formats a fetched statement text; on failure logs at level 5 and re-raises.
    std::string FormatSQLText(const std::string& text, std::span<const vx::Variant> args);

    // --- options and connection
    std::optional<std::string> ReadHostOption(const std::string& name);
    /// ".Programs <module>;<command>" = "a;b" gives first a and second b.
    bool ReadProgramOption(int command, int& first, int& second);
    int GetConnectionMode();
    vx::ComPtr<vx::IUnknown> GetConnectionObject();
    std::string GetConnectionString();
    /// The library's read-only second connection, or null (library version 3.0 and above).
    vx::ComPtr<vx::IUnknown> GetSlaveConnection();
    bool DebugMode();
    std::string MachineName();
    std::string MachineAddress();

    // --- user interface through the host
    void WriteLog(int level, const std::string& source, const std::string& text,
                  const std::string& title);
    int MessageBox(const std::string& text, const std::string& caption, int defaultValue,
                   int flags2, int style);
    int ShowMessage(const std::string& text, int style, int defaultValue = 0, int flags2 = 0);
    int MessageBoxButtons(const std::string& text, const std::string& caption, int defaultValue,
                          int flags2, int style, const std::string& buttons);
    void ShowWaitText(const std::string& text);
    void HideWaitText();
    void ReportConnectionLost();
    bool InputQuery(const std::string& caption, const std::string& prompt, bool flag,
                    std::string& value);
    void NotifyForm(int kind, vx::VxHandle handle, const std::string& caption = {},
                    vx::VxHandle icon = 0);
    std::string GetInputCode(const std::string& text, int kind, int flag);
    std::string GetHostValue(const std::string& name);

    /// Supplies the handle of the module's active window for message boxes owned by 0.
    void SetActiveWindowProvider(std::function<vx::VxHandle()> provider) {
        m_activeWindow = std::move(provider);
    }

    void SetTerminated(bool terminated);
    bool Terminated() const { return m_terminated; }
    bool IsAdminFlag() const { return m_isAdmin; }

    vx::hostapi::IVxApplication* Application() const { return m_application.Get(); }
    vx::hostapi::IVXLibrary2* Library() const { return m_library.Get(); }
    vx::hostapi::IVXLibrary3* Library3() const { return m_library3.Get(); }

private:
    void AttachLibrary(vx::ComPtr<vx::hostapi::IVXLibrary2> library);
    void DecideAdministrator();
    void Notify(LifecycleEvent event);
    vx::hostapi::IVxApplication& RequireApplication();
    vx::hostapi::IVXLibrary2& RequireLibrary();

    std::vector<Listener> m_listeners;
    vx::ComPtr<vx::hostapi::IVxApplication> m_application;
    bool m_hostBound = false;
    std::string m_moduleName = "Vantorix";
    vx::ComPtr<vx::hostapi::IVXLibrary2> m_library;
    vx::ComPtr<vx::hostapi::IVXLibrary3> m_library3;
    bool m_libraryReady = false;
    std::string m_moduleFileName;
    bool m_terminated = false;
    bool m_isAdmin = false;
    int m_hostValue = 0;
    std::function<vx::VxHandle()> m_activeWindow;
};

/// The module's bridge; null only between ReleaseInstance and the next CreateInstance.
TVxApplication* AppBridgePtr();
/// The bridge; throws VxError when it does not exist.
TVxApplication& AppBridge();
/// Makes a new bridge the module's one, replacing any; the module's entry creates it at load
/// time and registers the lifecycle listeners with it.
TVxApplication& InstallAppBridge(std::string moduleFileName);
void DestroyAppBridge();

/// The operator as the host knows him, for records written by windows.
class VXUserInfo {
public:
    static int Empid();
    static std::string EmpName();
    static std::string EmpNo();
};

} // namespace vx
