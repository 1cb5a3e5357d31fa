#pragma once
// One insurance institution (a row of IAA1) and the way to its driver: a separate extension
// component that the host loads by file name from its program folder.
//
// Contract with the driver:
// - Call order: Execute checks the driver may be used and asks the host for the component on
//   every call (the host keeps it loaded between calls); GetDriverError reads the driver's
//   LastError after a result of 3; ReleaseDriver, run when the interface is destroyed, asks the
//   host to let the library go.
// - Ownership: the interface holds no reference to the driver between calls; the host owns it.
// - Errors: everything is raised as VxError for the manager's dispatch to answer with result 3.
//   A driver that cannot be used or loaded leaves the interface Failed with that reason: later
//   calls report the same reason without asking the host again, until RetryLoad.
#include "com/ComPtr.h"
#include "hostapi/Interfaces.h"
#include "insurance/TIAJ1Reader.h"

#include <memory>
#include <string>

namespace vx {

class TVXSIInterface final {
public:
    /// Where the interface stands with its driver.
    enum class DriverState {
        NotLoaded, ///< not asked for yet, or released
        Loaded,    ///< the host handed out a driver on the last call
        Failed,    ///< refused or not loadable; LoadError() tells why
    };

    /// Loads the institution's parameters; an enabled institution stays enabled only when its
    /// parameter "是否启动医保接口" says "是" (not consulted on the development database).
    TVXSIInterface(int institution, bool enabled, std::string driverFile);
    /// Asks the host to release the driver unless the host already agreed to close us.
    ~TVXSIInterface();
    TVXSIInterface(const TVXSIInterface&) = delete;
    TVXSIInterface& operator=(const TVXSIInterface&) = delete;

    int Institution() const { return m_institution; }
    const std::string& DriverFile() const { return m_driverFile; }
    bool Enabled() const { return m_enabled; }
    TIAJ1Reader& Params() { return *m_params; }

    /// Throws VxError when the driver may not be used: disabled, not named, named with a
    /// path, missing from the program folder, or the module's own file.
    void CheckDriver() const;
    /// Hands the call to the driver unchanged and returns the driver's result. Refuses a
    /// component that is this module rather than a driver, and a call that the driver sends
    /// back to its own institution while it runs.
    int Execute(int code, int institution, std::string& xml);
    /// The driver's own LastError text.
    std::string GetDriverError();
    /// Tells the host that the driver is no longer needed; the answer is not used.
    void ReleaseDriver();

    DriverState State() const { return m_state; }
    /// Why the driver failed; empty unless State() is Failed.
    const std::string& LoadError() const { return m_loadError; }
    /// The deliberate second attempt after a failure: checks and loads the driver again.
    /// Throws VxError with the reason when it still fails.
    void RetryLoad();

private:
    void ApplyStartSwitch();
    /// The driver, or the recorded failure raised again without asking the host.
    vx::ComPtr<vx::hostapi::IVXExtention> UsableDriver();
    vx::ComPtr<vx::hostapi::IVXExtention> LoadDriver();
    bool IsThisModule(vx::hostapi::IVXExtention& component) const;
    std::string NotADriverText() const;

    int m_institution = 0;
    std::string m_driverFile;
    bool m_enabled = false;
    std::unique_ptr<TIAJ1Reader> m_params;
    bool m_executing = false; ///< a driver call of this institution is running
    DriverState m_state = DriverState::NotLoaded;
    std::string m_loadError;
};

/// Whether `file` names a file directly inside the program folder (no directory part).
bool IsBareDriverFileName(const std::string& file);

} // namespace vx
