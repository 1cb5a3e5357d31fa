#pragma once
// The host's library object: statements, connection, log, options and documents.
//
// Contract: the module gets it through IVxApplication::GetLibrary once bound and keeps a
// reference until it disconnects. Every method that reaches into a host service runs guarded:
// a failing service answers E_FAIL with its message as LastError (E_UNEXPECTED for anything
// that is not a std::exception), never an exception into the module.
#include "hostapi/ExtensionObject.h"

namespace vx::host {

class HostApplication;

class HostLibrary final : public hostapi::ExtensionObject<hostapi::IVXLibrary3> {
public:
    explicit HostLibrary(HostApplication& host);

    /// The configured library version; the IVXLibrary3 view exists from 3.0 on.
    HRESULT Version(double& version) override;
    /// Answers nothing: the library has no commands.
    HRESULT Execute(int code, int param, std::string& text, int& result) override;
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
};

} // namespace vx::host
