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

FakeExtension::FakeExtension()
    : ExtensionObject("Vx.Insurance", 2.8, {S_OK, "fake extension failure"}) {}

std::vector<int> FakeExtension::Codes() const {
    std::vector<int> codes;
    for (const Call& call : calls)
        codes.push_back(call.code);
    return codes;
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
