#pragma once
// Helpers for the host's window tests: a Qt application on the offscreen platform, a module
// stand-in that records every Execute, and a host UI that records boxes instead of showing them.
#include "app/HostUi.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "hostapi/Interfaces.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vx::host::test {

/// The host's application class (HostGuiApplication), on the offscreen platform.
void EnsureQtApplication();

class FakeExtension final : public hostapi::IVXExtention, public ComObjectBase {
public:
    VX_IMPLEMENT_IUNKNOWN

    struct Call {
        int code;
        int param;
        std::string text;
    };
    std::vector<Call> calls;
    std::map<int, int> results;       ///< by code; absent codes answer 1
    std::map<int, std::string> texts; ///< answer texts by code
    std::string lastError;
    /// Runs inside Execute, e.g. to open a window the way the module does.
    std::function<void(int code)> onExecute;

    std::vector<int> Codes() const;

    HRESULT Version(double& version) override;
    HRESULT Name(std::string& name) override;
    HRESULT LastError(std::string& text) override;
    HRESULT ModuleHandle(VxHandle& handle) override;
    HRESULT Initialized(VxBool16& initialized) override;
    HRESULT Execute(int code, int param, std::string& text, int& result) override;
    HRESULT ExecuteConstText(int code, int param, const std::string& text, int& result) override;

protected:
    void* FindInterface(const GUID& iid) override;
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
