#pragma once
// One insurance institution (a row of IAA1) and the way to its driver: a separate extension
// component that the host loads by file name from its program folder. Every call asks the
// host for the component again; the host keeps it loaded between calls.
#include "com/ComPtr.h"
#include "hostapi/Interfaces.h"
#include "insurance/TIAJ1Reader.h"

#include <memory>
#include <string>

class TVXSIInterface final {
public:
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

private:
    void ApplyStartSwitch();
    vx::ComPtr<vx::hostapi::IVXExtention> LoadDriver();
    bool IsThisModule(vx::hostapi::IVXExtention& component) const;
    std::string NotADriverText() const;

    int m_institution = 0;
    std::string m_driverFile;
    bool m_enabled = false;
    std::unique_ptr<TIAJ1Reader> m_params;
    bool m_executing = false; ///< a driver call of this institution is running
};

/// Whether `file` names a file directly inside the program folder (no directory part).
bool IsBareDriverFileName(const std::string& file);
