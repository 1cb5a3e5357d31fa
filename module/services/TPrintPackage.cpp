/*
 * Wraps the host's print extension. Connect gets the service through the extension's factory and
 * caches it. Require connects on demand and aborts when there is no service. Print and Design send
 * the collected variables (Design also the data lines) with each request. A failed service call
 * raises the service's last error text, or a generic text when it has none. PrintPackage() returns
 * the instance owned by the shared services.
 */
#include "services/TPrintPackage.h"

#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "services/SharedServices.h"

namespace vx {

using namespace vx::hostapi;

namespace {
const char* const PrintAccessFailed = "打印接口Vx.Print访问失败.";

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}
} // namespace

void TPrintPackage::Connect() {
    // Once connected, later calls only initialise the service again, so each Prepare starts a
    // report from a fresh service state.
    if (m_print) {
        m_print->Initialize();
        return;
    }
    TVxApplication& bridge = AppBridge();
    // Before the library is ready nothing is shown; m_print stays empty and Require then aborts.
    if (!bridge.LibraryReady() || !bridge.Application())
        return;
    ComPtr<IUnknown> raw;
    std::string error;
    bridge.Application()->GetExtensionModule("Vx.Print", error, raw.Put());
    ComPtr<IVXServiceFactory> factory = raw.As<IVXServiceFactory>();
    if (!factory) {
        bridge.ShowMessage(std::string(PrintAccessFailed) + "\n" + error, 16);
        return;
    }
    ComPtr<IUnknown> object;
    int value = 0;
    factory->GetService(object.Put(), 0, "Vx.Print", value);
    m_print = object.As<IVXPrint>();
    if (!m_print) {
        bridge.ShowMessage(PrintAccessFailed, 16);
        return;
    }
    m_print->Initialize();
    // The second interface is optional; m_print2 stays empty when the service lacks it.
    m_print2 = m_print.As<IVXPrint2>();
}

IVXPrint& TPrintPackage::Require() {
    if (!m_print)
        Connect();
    // Connecting has told the user already; a second box with the same text would be one
    // too many, so the action ends silently.
    if (!m_print)
        throw VxAbort();
    return *m_print;
}

void TPrintPackage::RaiseServiceError() {
    std::string text;
    if (m_print)
        m_print->LastError(text);
    throw VxError(text.empty() ? std::string("打印失败.") : text);
}

bool TPrintPackage::Prepare(bool checkUser) {
    Connect();
    m_variables.clear();
    m_data.clear();
    if (checkUser && m_print) {
        int result = 0;
        // Both a failed call and any result other than 1 refuse the user.
        return Succeeded(m_print->Command(".CheckUser", result)) && result == 1;
    }
    return static_cast<bool>(m_print);
}

void TPrintPackage::SetVariable(const std::string& name, const std::string& value) {
    // The linear search keeps the first-set order that VariablesText sends, and a replaced name
    // keeps its place.
    for (auto& [existing, current] : m_variables) {
        if (existing == name) {
            current = value;
            return;
        }
    }
    m_variables.emplace_back(name, value);
}

void TPrintPackage::SetReportVariables(const std::vector<std::string>& values) {
    m_variables.clear();
    // For example, {"a", "b"} gives ReportVar.0=a and ReportVar.1=b.
    for (std::size_t i = 0; i < values.size(); ++i)
        SetVariable("ReportVar." + std::to_string(i), values[i]);
}

std::string TPrintPackage::VariablesText() const {
    std::string text;
    for (const auto& [name, value] : m_variables)
        text += name + "=" + value + "\n";
    return text;
}

std::string TPrintPackage::DataText() const {
    return JoinLines(m_data);
}

bool TPrintPackage::Print(const std::string& report, bool prompt, bool enabled) {
    IVXPrint& print = Require();
    int result = 0;
    if (Failed(print.Command("SetVars " + VariablesText(), result)))
        RaiseServiceError();
    if (Failed(print.Command(std::string(".EnabledPrint ") + (enabled ? "1" : "0"), result)))
        RaiseServiceError();
    VxBool16 printed = VX_FALSE16;
    if (Failed(print.Print(report, prompt ? VX_TRUE16 : VX_FALSE16, printed)))
        RaiseServiceError();
    return printed != 0;
}

void TPrintPackage::Design(const std::string& report) {
    if (Failed(Require().Design(report, VariablesText(), DataText())))
        RaiseServiceError();
}

TPrintPackage& PrintPackage() {
    TPrintPackage* package = SharedServices().print.get();
    if (!package)
        throw VxError("打印服务尚未创建.");
    return *package;
}

} // namespace vx
