#pragma once
// The demo insurance driver: a driver on the common base (driver/TVXSIBaseObj.h) that stands in
// for an insurance centre so that insurance commands can run end to end without one. Each
// command it provides is an entry in its command table (DemoCommands.h), served by the base on
// the raw text; every other code answers 0 (not provided), and 100004 is the base's answer.
//
// Settings come from the institution's interface parameters (DemoSettings.h), read anew for
// every command through the host; the parameter "演示接口/失败命令" makes chosen commands answer
// 3 with a chosen text, and "演示接口/应答丢失" makes chosen commands lose their answer after
// the centre has done them (result 4, as a time-out). The centre's data lives in DemoState, shared
// by every workstation of the hospital (DemoState.h tells where), opened on first use.
//
// The base keeps the contract of every extension component at the boundary: created by the
// library's CreateInstance, driven through Execute from one thread, closed with its last
// reference (the states close with it); a failing command answers result 3 with the reason as
// LastError and never lets an exception out.
#include "DemoCommands.h"
#include "DemoSettings.h"
#include "DemoState.h"

#include "driver/TVXSIBaseObj.h"

#include <map>
#include <memory>
#include <string>

namespace vx::demo {

class DemoDriver final : public TVXSIBaseObj {
public:
    /// `host` may be null (then there are no settings and no state).
    explicit DemoDriver(hostapi::IVxApplication* host);
    ~DemoDriver() override;

    /// The institution's settings, read through the host on first use. Throws VxError.
    const DemoSettings& Settings(int institution);
    /// The state of the institution's centre, opened on first use; institutions whose centre
    /// lives in one place share it. Throws VxError / DbError.
    DemoState& State(int institution);

protected:
    /// The failure setting first, the command, then the journal; a lost answer last.
    int OnExecute(int code, int institution, std::string& xml) override;

private:
    /// Journals an answered command; a journal that cannot be written never turns what the
    /// centre did into a failure.
    void JournalQuietly(int code, int institution, int result, const std::string& note);
    /// Runs the command to its end at the centre, then answers as a caller whose answer never
    /// came: result 4, LastError LostAnswerText, the request left as it was.
    int RunLosingAnswer(int code, int institution, std::string& xml);

    static constexpr int LostAnswerResult = 4; ///< what a driver answers when it timed out
    static constexpr const char* LostAnswerText = "保险中心应答超时，交易结果未知";

    CommandTable m_commands;
    std::map<int, DemoSettings> m_settings;
    std::map<std::string, std::unique_ptr<DemoState>> m_states; ///< by CentreLocation::Key
    std::map<int, DemoState*> m_stateOf;                        ///< by institution
};

} // namespace vx::demo
