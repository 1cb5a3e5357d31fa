#include "insurance/TVXSIInterface.h"

#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "insurance/TVXSIManager.h"
#include "text/Format.h"

#include <QString>

#include <filesystem>

namespace vx {

using vx::hostapi::IVXExtention;

namespace {

constexpr const char* DevelopmentDatabase = "Vantorix_Dev";

std::string UpperText(const std::string& text) {
    return QString::fromStdString(text).toUpper().toStdString();
}

} // namespace

bool IsBareDriverFileName(const std::string& file) {
    if (file.empty() || file == "." || file == "..")
        return false;
    // The host looks the name up in its program folder only; a path would escape it.
    return file.find_first_of("/\\:") == std::string::npos;
}

TVXSIInterface::TVXSIInterface(int institution, bool enabled, std::string driverFile)
    : m_institution(institution), m_driverFile(std::move(driverFile)), m_enabled(enabled),
      m_params(std::make_unique<TIAJ1Reader>()) {
    m_params->SetInstitution(institution);
    if (m_enabled)
        ApplyStartSwitch();
}

TVXSIInterface::~TVXSIInterface() {
    const TVXSIManager* manager = SIManager();
    if (manager && manager->CloseAccepted())
        return;
    try {
        ReleaseDriver();
    } catch (...) {
        // A driver that cannot be released is no reason to stop freeing the others.
    }
}

void TVXSIInterface::ApplyStartSwitch() {
    const std::string connection = UpperText(AppBridge().GetConnectionString());
    if (connection.find(UpperText(DevelopmentDatabase)) != std::string::npos)
        return;
    m_enabled = m_params->GetValueDef("系统设置", "是否启动医保接口", "是") == "是";
}

void TVXSIInterface::CheckDriver() const {
    if (!m_enabled)
        throw VxError("系统已设置禁用该保险业务，如需启动该保险业务，请在‘医疗保险机构窗口’中"
                      "设置成启用后重启系统！");
    if (m_driverFile.empty())
        throw VxError("尚未给该保险业务指定医保接口驱动文件，请在‘医疗保险机构窗口’中设置该保险"
                      "对应的驱动文件！");
    if (!IsBareDriverFileName(m_driverFile))
        throw VxError("医保接口驱动文件(" + m_driverFile +
                      ")只能是程序目录下的文件名，不能带路径，请在‘医疗保险机构窗口’中改正！");
    const std::string path = AppBridge().GetPathInfo().BinPath + m_driverFile;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw VxError(
            vx::Format("启动保险接口驱动(%s)文件失败，请检查保险驱动文件在LIB目录下是否存在！",
                       {m_driverFile}));
    // Loading the module as its own driver would hand every command back to itself.
    if (std::filesystem::equivalent(path, AppBridge().ModuleFileName(), error))
        throw VxError(NotADriverText());
}

std::string TVXSIInterface::NotADriverText() const {
    return vx::Format("医保接口驱动文件(%s)是医保模块本身，不是医保驱动，请在‘医疗保险机构窗口’中"
                      "改正！",
                      {m_driverFile});
}

bool TVXSIInterface::IsThisModule(IVXExtention& component) const {
    TVXSIManager* manager = SIManager();
    if (!manager)
        return false;
    vx::ComPtr<vx::IUnknown> mine, theirs;
    manager->QueryInterface(vx::IID_IUnknown, reinterpret_cast<void**>(mine.Put()));
    component.QueryInterface(vx::IID_IUnknown, reinterpret_cast<void**>(theirs.Put()));
    if (mine && mine.Get() == theirs.Get())
        return true;
    // Another copy of the module under a driver's file name answers to the module's name.
    std::string name;
    return vx::Succeeded(component.Name(name)) && name == manager->ModuleName();
}

vx::ComPtr<IVXExtention> TVXSIInterface::LoadDriver() {
    vx::hostapi::IVxApplication* host = AppBridge().Application();
    vx::ComPtr<IVXExtention> driver;
    std::string error;
    if (host)
        host->LoadComponent(m_driverFile, error, driver.Put());
    else
        error = "主程序接口不可用";
    if (!driver)
        throw VxError(vx::Format("加载医保驱动(%s)(%s)失败！", {m_driverFile, error}));
    if (IsThisModule(*driver))
        throw VxError(NotADriverText());
    return driver;
}

vx::ComPtr<IVXExtention> TVXSIInterface::UsableDriver() {
    // One bad driver is reported once with its reason, then skipped until a deliberate retry.
    if (m_state == DriverState::Failed)
        throw VxError(m_loadError);
    try {
        CheckDriver();
        vx::ComPtr<IVXExtention> driver = LoadDriver();
        m_state = DriverState::Loaded;
        return driver;
    } catch (const std::exception& error) {
        m_state = DriverState::Failed;
        m_loadError = error.what();
        throw;
    }
}

void TVXSIInterface::RetryLoad() {
    m_state = DriverState::NotLoaded;
    m_loadError.clear();
    UsableDriver();
}

int TVXSIInterface::Execute(int code, int institution, std::string& xml) {
    // A driver that sends a command back to its own institution would run for ever.
    if (m_executing)
        throw VxError(vx::Format("医保驱动(%s)在执行命令时又把命令交回给自己，已拒绝，请检查"
                                 "该驱动文件是否为医保驱动！",
                                 {m_driverFile}));
    vx::ComPtr<IVXExtention> driver = UsableDriver();
    m_executing = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_executing};
    int result = vx::hostapi::ExecResult::Failed;
    // A failing call counts as a failure; the driver's LastError then tells why.
    if (vx::Failed(driver->Execute(code, institution, xml, result)))
        result = vx::hostapi::ExecResult::Failed;
    return result;
}

std::string TVXSIInterface::GetDriverError() {
    vx::ComPtr<IVXExtention> driver = UsableDriver();
    std::string text;
    driver->LastError(text);
    return text;
}

void TVXSIInterface::ReleaseDriver() {
    if (!IsBareDriverFileName(m_driverFile))
        return;
    TVxApplication* bridge = AppBridgePtr();
    if (!bridge || !bridge->Application())
        return;
    std::string text;
    int value = 0;
    bridge->Application()->ReleaseComponent(m_driverFile, text, value);
    if (m_state == DriverState::Loaded)
        m_state = DriverState::NotLoaded;
}

} // namespace vx
