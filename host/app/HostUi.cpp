/*
 * Answers message and input boxes without a person, for scripted runs. DefaultMessageAnswer picks
 * a message box result, and ConsoleUi prints each request to stderr and replies from values it
 * read from the settings when it was built.
 */
#include "app/HostUi.h"

#include "app/HostSettings.h"

#include <iostream>

namespace vx::host {

// Precedence: a nonzero configured answer, then custom buttons, then the low four bits of Style;
// Style 0x24 gives 4 and so Yes, and 0x10 gives 0 and so Ok.
int DefaultMessageAnswer(const hostapi::VxMsgInfo& info, int configuredAnswer) {
    if (configuredAnswer != 0)
        return configuredAnswer;
    if (!info.Buttons.empty())
        return hostapi::MsgResult::FirstCustom;
    switch (info.Style & 0x0F) {
    case 1:
        return hostapi::MsgResult::Ok;
    case 2:
        return hostapi::MsgResult::Abort;
    case 3:
    case 4:
        return hostapi::MsgResult::Yes;
    case 5:
        return hostapi::MsgResult::Retry;
    default:
        return hostapi::MsgResult::Ok;
    }
}

namespace {
class ConsoleUi final : public HostUi {
public:
    // Both settings are read once here, so later overrides are not seen; m_input is optional so
    // that an absent InputAnswer can be told from an empty one.
    explicit ConsoleUi(const HostSettings& settings)
        : m_answer(settings.GetInt("MsgBoxAnswer")), m_input(settings.Find("InputAnswer")) {}

    int MessageBox(const hostapi::VxMsgInfo& info) override {
        std::cerr << "[" << info.Caption << "] " << info.Text << std::endl;
        return DefaultMessageAnswer(info, m_answer);
    }
    bool InputBox(const std::string& caption, const std::string& prompt,
                  std::string& value) override {
        std::cerr << "[" << caption << "] " << prompt << std::endl;
        // Without InputAnswer the box counts as cancelled; an empty InputAnswer still answers true
        // with an empty value.
        if (!m_input)
            return false;
        value = *m_input;
        return true;
    }
    // Other actions print nothing.
    void Wait(int action, const std::string& text) override {
        if (action == hostapi::WaitAction::Show)
            std::cerr << "... " << text << std::endl;
        if (action == hostapi::WaitAction::ConnectionLost)
            std::cerr << "数据库连接已断开" << std::endl;
    }
    void FormChanged(const hostapi::VxFormInfo&) override {}

private:
    int m_answer;
    std::optional<std::string> m_input;
};
} // namespace

std::unique_ptr<HostUi> MakeConsoleUi(const HostSettings& settings) {
    return std::make_unique<ConsoleUi>(settings);
}

} // namespace vx::host
