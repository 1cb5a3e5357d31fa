#pragma once
// What the host shows to a person: message and input boxes, the wait indicator, window
// notifications. The console form answers from settings, for scripted runs.
#include "hostapi/Records.h"

#include <memory>
#include <string>

namespace vx::host {

class HostSettings;

class HostUi {
public:
    virtual ~HostUi() = default;
    virtual int MessageBox(const hostapi::VxMsgInfo& info) = 0;
    virtual bool InputBox(const std::string& caption, const std::string& prompt,
                          std::string& value) = 0;
    virtual void Wait(int action, const std::string& text) = 0;
    virtual void FormChanged(const hostapi::VxFormInfo& info) = 0;
};

/// The answer a message box gets without a person: the setting MsgBoxAnswer when not 0,
/// else the first button of the style (custom buttons: the first, 1000).
int DefaultMessageAnswer(const hostapi::VxMsgInfo& info, int configuredAnswer);

/// Prints boxes to stderr and answers from the settings MsgBoxAnswer and InputAnswer.
std::unique_ptr<HostUi> MakeConsoleUi(const HostSettings& settings);

} // namespace vx::host
