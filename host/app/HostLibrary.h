#pragma once
// The host's library object: statements, connection, log, options and documents.
#include "com/ComObject.h"
#include "hostapi/Interfaces.h"

namespace vx::host {

class HostApplication;

class HostLibrary final : public hostapi::IVXLibrary3, public ComObjectBase {
public:
    explicit HostLibrary(HostApplication& host) : m_host(host) {}
    VX_IMPLEMENT_IUNKNOWN

    HRESULT Version(double& version) override;
    HRESULT Name(std::string& name) override;
    HRESULT LastError(std::string& text) override;
    HRESULT ModuleHandle(VxHandle& handle) override;
    HRESULT Initialized(VxBool16& initialized) override;
    HRESULT Execute(int code, int param, std::string& text, int& result) override;
    HRESULT ExecuteConstText(int code, int param, const std::string& text, int& result) override;
    HRESULT ConnectionObject(IUnknown** connection) override;
    HRESULT ConnectionMode(int& mode) override;
    HRESULT ConnectionString(std::string& text) override;
    HRESULT DebugMode(VxBool16& debug) override;
    HRESULT ResourceModule(VxHandle& module) override;
    HRESULT NewXMLDocument(hostapi::TVXXMLDocument** document) override;
    HRESULT SQLText(int sqlNumber, std::string& text) override;
    HRESULT TextResource(const std::string& name, int reserved, std::string& text) override;
    HRESULT UserValue(const std::string& name, std::string& value) override;
    HRESULT WriteLog(int level, const std::string& module, const std::string& source,
                     const std::string& title, const std::string& text) override;
    HRESULT InputCode(const std::string& text, int kind, std::string& code, int flag) override;
    int QueryFlag(const std::string& name) override;
    int ReadOption(const std::string& name, std::string& value) override;
    std::string MachineName() override;
    std::string MachineAddress() override;
    HRESULT SlaveConnection(IUnknown** connection) override;

protected:
    void* FindInterface(const GUID& iid) override;

private:
    HostApplication& m_host;
    std::string m_lastError;
};

} // namespace vx::host
