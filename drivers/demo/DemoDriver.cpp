#include "DemoDriver.h"

#include "DemoOutpatient.h"

#include "errors/VxError.h"

namespace vx::demo {

namespace ExecResult = hostapi::ExecResult;

namespace {
constexpr BoundaryRules DriverRules{S_OK, "演示接口执行命令时发生未知错误"};
} // namespace

DemoDriver::DemoDriver(hostapi::IVxApplication* host)
    : ExtensionObject("VXSI_Demo", 1.0, DriverRules), m_host(host) {
    AddAllCommandGroups(m_commands);
}

DemoDriver::~DemoDriver() = default;

const DemoSettings& DemoDriver::Settings(int institution) {
    const auto found = m_settings.find(institution);
    if (found != m_settings.end())
        return found->second;
    DemoSettings settings = m_host ? DemoSettings::Read(*m_host, institution) : DemoSettings();
    return m_settings.emplace(institution, std::move(settings)).first->second;
}

DemoState& DemoDriver::State(int institution) {
    if (const auto known = m_stateOf.find(institution); known != m_stateOf.end())
        return *known->second;
    if (!m_host)
        throw VxError("演示接口没有主程序的工作目录，不能保存中心数据");
    hostapi::VxPathInfo paths;
    if (Failed(m_host->GetPathInfo(paths)) || paths.WorkPath.empty())
        throw VxError("演示接口没有主程序的工作目录，不能保存中心数据");
    const CentreLocation location = ResolveCentreLocation(
        SharedHospitalDatabase(*m_host),
        Settings(institution).Value(DemoSettings::Category, DemoSettings::CentreName),
        paths.WorkPath);
    std::unique_ptr<DemoState>& state = m_states[location.Key()];
    if (!state) {
        auto opened = std::make_unique<DemoState>(location);
        PrepareCentreTables(*opened);
        state = std::move(opened);
    }
    m_stateOf[institution] = state.get();
    return *state;
}

void DemoDriver::JournalQuietly(int code, int institution, int result, const std::string& note) {
    try {
        State(institution).Journal(code, institution, result, note);
    } catch (...) {
    }
}

int DemoDriver::Run(int code, int institution, std::string& xml) {
    // Each command reads the institution's parameters anew: a value the administrator just
    // saved counts from the next command on, as with a centre configured per call.
    m_settings.erase(institution);
    if (const std::optional<std::string> failure = Settings(institution).FailureFor(code)) {
        // A centre that refuses: the caller sees result 3 and the chosen text.
        SetLastError(*failure);
        if (m_host)
            JournalQuietly(code, institution, ExecResult::Failed, "按设置失败");
        return ExecResult::Failed;
    }
    const DemoCommand* command = m_commands.Find(code);
    if (!command)
        return ExecResult::NothingToDo;
    DemoCall call{*this, code, institution, xml};
    const int result = (*command)(call);
    // Asking what the driver can do changes nothing at the centre.
    if (m_host && code != core::CodeOf(InsuranceCommand::IsImplemented))
        JournalQuietly(code, institution, result, "");
    return result;
}

HRESULT DemoDriver::Execute(int code, int param, std::string& text, int& result) {
    return GuardCommand(result, [&] {
        // Like the module's command entry: a silent abort leaves "not handled".
        result = ExecResult::NotHandled;
        result = Run(code, param, text);
    });
}

HRESULT DemoDriver::ExecuteConstText(int code, int param, const std::string& text, int& result) {
    std::string copy = text;
    return Execute(code, param, copy, result);
}

} // namespace vx::demo
