#pragma once
// The host-facing extension object: guards construction with the host checks, turns every
// host call into the virtual command entry and answers the lifecycle commands.
//
// Lifecycle: construct, then Construct() (runs the checks and the virtual Initialize);
// the last Release() runs Shutdown() (the virtual Finalize) before the destructor.
#include "com/ComObject.h"
#include "hostapi/Interfaces.h"

#include <string>

namespace vx {

class TVXExtentionAdapter : public vx::hostapi::IVXExtention, public vx::ComObjectBase {
public:
    TVXExtentionAdapter();
    ~TVXExtentionAdapter() override;
    VX_IMPLEMENT_IUNKNOWN

    /// Second construction phase; failures end up in Initialized() and LastError().
    void Construct(const std::string& moduleName, const std::string& expectedHostName,
                   int moduleNumber);

    // IVXInterface / IVXExtention
    vx::HRESULT Version(double& version) override;
    vx::HRESULT Name(std::string& name) override;
    vx::HRESULT LastError(std::string& text) override;
    vx::HRESULT ModuleHandle(vx::VxHandle& handle) override;
    vx::HRESULT Initialized(vx::VxBool16& initialized) override;
    vx::HRESULT Execute(int code, int param, std::string& text, int& result) override;
    vx::HRESULT ExecuteConstText(int code, int param, const std::string& text,
                                 int& result) override;

    bool IsInitialized() const { return m_initialized; }
    bool CloseAccepted() const { return m_closeAccepted; }
    bool Terminating() const { return m_terminating; }
    int WindowMode() const { return m_windowMode; }
    int ModuleNumber() const { return m_moduleNumber; }
    const std::string& ModuleName() const { return m_moduleName; }
    const std::string& LastErrorText() const { return m_lastError; }
    void SetLastError(const std::string& text) { m_lastError = text; }
    double VersionValue() const { return m_version; }

    // The virtual operations, in their documented order.
    virtual void Initialize();
    virtual void Finalize() {}
    virtual bool CheckHostVersion() { return true; }
    virtual void ApplySettings(int& result, int kind) { result = 0; }
    virtual void ExecuteCommand(int& result, int code, std::string& text, int param);
    virtual void ExecuteConstTextCommand(int& result, const std::string& text, int param) {
        result = 0;
    }
    virtual void GetMenuItems(int& result, std::string& text) {}
    virtual void GetOpenWindows(int& result, std::string& text) {}
    virtual void ExecuteDefault(int& result, int param, std::string& text) { result = 0; }
    virtual void OpenCommand(int& result, int code, std::string& text, int param) { result = 0; }
    virtual void Idle(int& result) { result = 0; }
    virtual void CanClose(int& result);
    virtual void BeforeTerminate(int& result) {}

protected:
    void* FindInterface(const vx::GUID& iid) override;
    void BeforeDestroy() override;
    void SetVersion(double version) { m_version = version; }
    void RunLifecycleCommand(int& result, int code, std::string& text, int param);

private:
    void RunConstructionChecks(const std::string& expectedHostName);
    void LetGoOfHost() noexcept;

    std::string m_moduleName;
    std::string m_lastError;
    double m_version = 1.0;
    bool m_initialized = false;
    int m_windowMode = 0;
    int m_moduleNumber = 0;
    bool m_closeAccepted = false;
    bool m_terminating = false;
    int m_hostValue = 0;
};

/// True while any window of the process is shown modally.
bool IsAnyWindowModal();

} // namespace vx
