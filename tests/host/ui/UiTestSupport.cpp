#include "UiTestSupport.h"

#include "ui/HostGuiApplication.h"

namespace vx::host::test {

void EnsureQtApplication() {
    if (qApp)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vx_host_tests";
    static char* argv[] = {name, nullptr};
    // The host's own application: what escapes a handler is caught as in vxhost.
    new HostGuiApplication(argc, argv);
}

std::vector<int> FakeExtension::Codes() const {
    std::vector<int> codes;
    for (const Call& call : calls)
        codes.push_back(call.code);
    return codes;
}

void* FakeExtension::FindInterface(const GUID& iid) {
    if (iid == IID_IUnknown || iid == IidOf<hostapi::IVXInterface>() ||
        iid == IidOf<hostapi::IVXExtention>())
        return static_cast<hostapi::IVXExtention*>(this);
    return nullptr;
}

HRESULT FakeExtension::Version(double& version) {
    version = 2.8;
    return S_OK;
}
HRESULT FakeExtension::Name(std::string& name) {
    name = "Vx.Insurance";
    return S_OK;
}
HRESULT FakeExtension::LastError(std::string& text) {
    text = lastError;
    return S_OK;
}
HRESULT FakeExtension::ModuleHandle(VxHandle& handle) {
    handle = 0;
    return S_OK;
}
HRESULT FakeExtension::Initialized(VxBool16& initialized) {
    initialized = VX_TRUE16;
    return S_OK;
}
HRESULT FakeExtension::Execute(int code, int param, std::string& text, int& result) {
    calls.push_back({code, param, text});
    if (onExecute)
        onExecute(code);
    auto found = results.find(code);
    result = found == results.end() ? 1 : found->second;
    if (auto answer = texts.find(code); answer != texts.end())
        text = answer->second;
    return S_OK;
}
HRESULT FakeExtension::ExecuteConstText(int code, int param, const std::string& text, int& result) {
    std::string copy = text;
    return Execute(code, param, copy, result);
}

int RecordingUi::MessageBox(const hostapi::VxMsgInfo& info) {
    messages.push_back(info);
    return answer;
}

} // namespace vx::host::test
