#pragma once
// The demo insurance driver: an extension component that stands in for an insurance centre so
// that insurance commands can run end to end without one. Each command it provides is an
// entry in its command table; every other code answers 0 (not provided).
#include "com/ComObject.h"
#include "hostapi/Interfaces.h"

#include <functional>
#include <map>
#include <string>

namespace vx::demo {

class DemoDriver final : public hostapi::IVXExtention, public ComObjectBase {
public:
    /// One command: may rewrite the XML text; returns the result code.
    using Command = std::function<int(int institution, std::string& xml)>;

    static constexpr int ImplementsCode = 100004;

    explicit DemoDriver(hostapi::IVxApplication* host);
    VX_IMPLEMENT_IUNKNOWN

    HRESULT Version(double& version) override;
    HRESULT Name(std::string& name) override;
    HRESULT LastError(std::string& text) override;
    HRESULT ModuleHandle(VxHandle& handle) override;
    HRESULT Initialized(VxBool16& initialized) override;
    HRESULT Execute(int code, int param, std::string& text, int& result) override;
    HRESULT ExecuteConstText(int code, int param, const std::string& text,
                             int& result) override;

    bool Implements(int code) const { return m_commands.contains(code); }

protected:
    void* FindInterface(const GUID& iid) override;

private:
    int AnswerImplements(std::string& xml) const;

    hostapi::IVxApplication* m_host; ///< not owned; the host outlives its components
    std::map<int, Command> m_commands;
    std::string m_lastError;
};

} // namespace vx::demo
