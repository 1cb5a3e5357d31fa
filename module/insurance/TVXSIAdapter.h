#pragma once
// The windows' way to the insurance commands. It asks the host for the component
// "Vx.Insurance" (this module's own extension object as the host knows it) and calls its
// Execute like any other caller would, so a window's command takes the same path as one from
// the host's own patient windows. One instance exists while the module is loaded (SIAdapter());
// main thread only.
#include "com/ComPtr.h"
#include "commands/InsuranceCommands.h"
#include "hostapi/Interfaces.h"
#include "insurance/TIAJ1Reader.h"
#include "memtable/MemTable.h"

#include <memory>
#include <string>

namespace vx {

class TVXSIAdapter final {
public:
    static constexpr const char* ComponentName = "Vx.Insurance";
    static constexpr int ImplementsCode = CodeOf(vx::core::InsuranceCommand::IsImplemented);

    TVXSIAdapter();
    ~TVXSIAdapter();
    TVXSIAdapter(const TVXSIAdapter&) = delete;
    TVXSIAdapter& operator=(const TVXSIAdapter&) = delete;

    /// One insurance command (code, institution id IAA01, request/answer XML); returns the
    /// result (0 not provided, 1 done, 3 failed: see LastError). Result 1 clears the last
    /// error, 3 and any result outside 0…3 set it from the component, 0 and 2 keep it. Throws
    /// VxError "启动组件Vx.Insurance失败！" when the host has no such component.
    int Execute(int code, int institution, std::string& xml);
    /// The error text of the latest failed call; kept until a call succeeds or fails anew.
    const std::string& LastError() const { return m_lastError; }

    /// The institution's interface parameters in the shared reader, or null when the module
    /// file is not in the program folder or the module cannot answer (errors are swallowed).
    /// The reader belongs to the adapter: do not free it; the next call replaces its rows.
    TIAJ1Reader* GetParams(int institution);
    /// Whether the institution's driver answers 100004 with IsImplement="1" for `command`.
    /// Any failure is false; the last error is not touched.
    bool IsImplemented(int institution, int command);
    /// Whether any row's IAA01 implements `command`; the table stays on the row found (or at
    /// its end).
    bool AnyImplements(vx::MemTable& institutions, int command);
    /// The IAA01 of the row with the smallest ROWNR when that ROWNR is above 0, else 0; sorts
    /// the caller's table on ROWNR. Null or empty: 0.
    int DefaultInstitution(vx::MemTable* institutions);

private:
    /// The module's extension object through the host; null when the host has none (the
    /// host's reason goes to `error`).
    vx::ComPtr<vx::hostapi::IVXExtention> FindComponent(std::string& error);
    /// FindComponent, or the host's text as last error and VxError.
    vx::ComPtr<vx::hostapi::IVXExtention> RequireComponent();
    /// Whether this module's library file stands in the host's program folder.
    static bool ModuleFileInstalled();

    std::string m_lastError;
    std::unique_ptr<TIAJ1Reader> m_params;
};

/// The module's adapter; throws VxError when the module has none (not loaded as a library).
TVXSIAdapter& SIAdapter();
TVXSIAdapter* SIAdapterPtr();
/// Created when the library is loaded, freed when it is unloaded (tests call them directly).
TVXSIAdapter& CreateSIAdapter();
void DestroySIAdapter();

} // namespace vx
