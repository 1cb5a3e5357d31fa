#pragma once
// Helpers for the host's window tests: a Qt application on the offscreen platform, a module
// stand-in that records every Execute, and a host UI that records boxes instead of showing them.
#include "app/HostUi.h"
#include "com/ComPtr.h"
#include "hostapi/ExtensionObject.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vx::host::test {

/// The host's application class (HostGuiApplication), on the offscreen platform.
void EnsureQtApplication();

class FakeExtension final : public hostapi::ExtensionObject<> {
public:
    FakeExtension();

    struct Call {
        int code;
        int param;
        std::string text;
    };
    std::vector<Call> calls;
    std::map<int, int> results;       ///< by code; absent codes answer 1
    std::map<int, std::string> texts; ///< answer texts by code
    /// Runs inside Execute, e.g. to open a window the way the module does.
    std::function<void(int code)> onExecute;

    std::vector<int> Codes() const;

    HRESULT Execute(int code, int param, std::string& text, int& result) override;
    HRESULT ExecuteConstText(int code, int param, const std::string& text, int& result) override;
};

class RecordingUi final : public HostUi {
public:
    std::vector<hostapi::VxMsgInfo> messages;
    int answer = hostapi::MsgResult::Ok;

    int MessageBox(const hostapi::VxMsgInfo& info) override;
    bool InputBox(const std::string&, const std::string&, std::string&) override { return false; }
    void Wait(int, const std::string&) override {}
    void FormChanged(const hostapi::VxFormInfo&) override {}
};

} // namespace vx::host::test
