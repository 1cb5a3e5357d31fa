#pragma once
// A component library (the module, a driver) opened the way the host opens it: dlopen with
// RTLD_LOCAL and CreateInstance; closed with ReleaseInstance and dlclose.
#include "com/ComPtr.h"
#include "hostapi/Interfaces.h"

#include <filesystem>
#include <string>

namespace vx::test {

/// Where the host, the module and the drivers are built: VX_BIN_DIR, else "bin" beside the
/// tests' folder.
std::filesystem::path BuiltFolder();

class LoadedLibrary final {
public:
    LoadedLibrary() = default;
    ~LoadedLibrary() { Close(); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    /// Empty on success, else why the library could not be opened or created.
    std::string Open(const std::filesystem::path& file, hostapi::IVxApplication* host);
    /// Drops the component, calls ReleaseInstance and closes the library; harmless when closed.
    void Close();
    /// An exported symbol, or null.
    void* Symbol(const char* name) const;

    ComPtr<hostapi::IVXExtention> component;

private:
    void* m_handle = nullptr;
};

} // namespace vx::test
