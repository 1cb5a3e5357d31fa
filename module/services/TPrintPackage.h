#pragma once
// Report printing through the host's extension "Vx.Print": report variables (name=value
// lines) and data lines collected here, sent with each Print or Design. Print failures raise
// the print service's own error text. A missing service is told once per attempt ("打印接口
// Vx.Print访问失败."); Print and Design then end the action silently (VxAbort).
#include "com/ComPtr.h"
#include "hostapi/Print.h"

#include <string>
#include <utility>
#include <vector>

namespace vx {

class TPrintPackage final {
public:
    /// Connects (again), empties both lists; with `checkUser` answers whether the service
    /// allows the user to print (".CheckUser" = 1), otherwise whether there is a service.
    bool Prepare(bool checkUser);
    /// Sets (or replaces) one variable.
    void SetVariable(const std::string& name, const std::string& value);
    /// Replaces every variable with ReportVar.0, ReportVar.1, ... in order.
    void SetReportVariables(const std::vector<std::string>& values);
    void AddDataLine(const std::string& line) { m_data.push_back(line); }
    /// Sends the variables and the enabled flag, then prints; true when printed.
    bool Print(const std::string& report, bool prompt, bool enabled);
    void Design(const std::string& report);

    /// "name=value" lines joined by line feeds.
    std::string VariablesText() const;
    std::string DataText() const;
    const std::vector<std::pair<std::string, std::string>>& Variables() const {
        return m_variables;
    }
    vx::hostapi::IVXPrint* Service() const { return m_print.Get(); }
    vx::hostapi::IVXPrint2* Service2() const { return m_print2.Get(); }

private:
    void Connect();
    vx::hostapi::IVXPrint& Require();
    [[noreturn]] void RaiseServiceError();

    vx::ComPtr<vx::hostapi::IVXPrint> m_print;
    vx::ComPtr<vx::hostapi::IVXPrint2> m_print2;
    std::vector<std::pair<std::string, std::string>> m_variables;
    std::vector<std::string> m_data;
};

/// The module-wide print package; throws VxError before the host library is attached.
TPrintPackage& PrintPackage();

} // namespace vx
