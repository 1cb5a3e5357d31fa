/*
 * Builds the demo driver's commands from every command group and registers each one with the base,
 * wrapping its arguments in a DemoCall that carries the driver. OnExecute decides each call in
 * turn. Settings are dropped and read again, a configured failure answers at once, and unknown
 * codes answer not provided. A lost-answer setting runs the command but hides its answer;
 * otherwise the command runs and is journalled. Centre state is opened on first use for each
 * centre location and shared by every institution that resolves to the same location key.
 */
#include "DemoDriver.h"

#include "DemoOutpatient.h"

#include "errors/VxError.h"

namespace vx::demo {

namespace ExecResult = hostapi::ExecResult;

namespace {
constexpr BoundaryRules DemoRules{S_OK, "演示接口执行命令时发生未知错误"};
} // namespace

DemoDriver::DemoDriver(hostapi::IVxApplication* host)
    : TVXSIBaseObj("VXSI_Demo", host, 1.0, DemoRules) {
    AddAllCommandGroups(m_commands);
    for (const auto& [code, command] : m_commands.Entries())
        AddCommand(code, [this, code, &command](int institution, std::string& xml) {
            DemoCall call{*this, code, institution, xml};
            return command(call);
        });
}

DemoDriver::~DemoDriver() = default;

// Cached per institution in m_settings, with the defaults used when there is no host. OnExecute
// erases the entry before each command, so this cache lasts only for the command in progress.
const DemoSettings& DemoDriver::Settings(int institution) {
    const auto found = m_settings.find(institution);
    if (found != m_settings.end())
        return found->second;
    DemoSettings settings = Host() ? DemoSettings::Read(*Host(), institution) : DemoSettings();
    return m_settings.emplace(institution, std::move(settings)).first->second;
}

DemoState& DemoDriver::State(int institution) {
    if (const auto known = m_stateOf.find(institution); known != m_stateOf.end())
        return *known->second;
    if (!Host())
        throw VxError("演示接口没有主程序的工作目录，不能保存中心数据");
    hostapi::VxPathInfo paths;
    if (Failed(Host()->GetPathInfo(paths)) || paths.WorkPath.empty())
        throw VxError("演示接口没有主程序的工作目录，不能保存中心数据");
    const CentreLocation location = ResolveCentreLocation(
        SharedHospitalDatabase(*Host()),
        Settings(institution).Value(DemoSettings::Category, DemoSettings::CentreName),
        paths.WorkPath);
    // Opened states are keyed by location, so two institutions naming the same centre get one
    // DemoState. If PrepareCentreTables throws, the slot stays null and the next call tries again.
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

int DemoDriver::RunLosingAnswer(int code, int institution, std::string& xml) {
    // The request is copied before dispatch because the command may rewrite xml. The result stays
    // Failed when the command throws, so the journal records a refusal that the caller never sees.
    const std::string request = xml;
    int result = ExecResult::Failed;
    try {
        result = Dispatch(code, institution, xml);
    } catch (...) {
        // Whatever the centre answered never arrives: a refusal is lost like a success.
    }
    if (Host())
        JournalQuietly(code, institution, result, "应答丢失");
    xml = request;
    SetLastError(LostAnswerText);
    return LostAnswerResult;
}

int DemoDriver::OnExecute(int code, int institution, std::string& xml) {
    // Each command reads the institution's parameters anew: a value the administrator just
    // saved counts from the next command on, as with a centre configured per call.
    m_settings.erase(institution);
    if (const std::optional<std::string> failure = Settings(institution).FailureFor(code)) {
        // A centre that refuses: the caller sees result 3 and the chosen text.
        SetLastError(*failure);
        if (Host())
            JournalQuietly(code, institution, ExecResult::Failed, "按设置失败");
        return ExecResult::Failed;
    }
    if (!Implements(code))
        return ExecResult::NothingToDo;
    if (Settings(institution).LosesAnswerOf(code))
        return RunLosingAnswer(code, institution, xml);
    const int result = Dispatch(code, institution, xml);
    // Asking what the driver can do changes nothing at the centre.
    if (Host() && code != core::CodeOf(InsuranceCommand::IsImplemented))
        JournalQuietly(code, institution, result, "");
    return result;
}

} // namespace vx::demo
