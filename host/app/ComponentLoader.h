#pragma once
// Loads extension libraries (the module, insurance drivers) from the program folder.
// Each library keeps its own singletons: it is opened with RTLD_LOCAL.
//
// Contract with a library: it exports CreateInstance(out extension, application) and
// ReleaseInstance(). Load calls CreateInstance once per file and keeps the reference it hands
// out; Release drops that reference first, then calls ReleaseInstance. Neither call may throw;
// one that does anyway is caught here, so a bad library fails its own load and nothing else.
#include "com/ComPtr.h"
#include "hostapi/Interfaces.h"

#include <map>
#include <string>

namespace vx::host {

class ComponentLoader {
public:
    explicit ComponentLoader(std::string binDir) : m_binDir(std::move(binDir)) {}
    ~ComponentLoader();
    ComponentLoader(const ComponentLoader&) = delete;
    ComponentLoader& operator=(const ComponentLoader&) = delete;

    /// The component of a library in the program folder, created once. Only bare file names
    /// are accepted: no "/" and no "..". Throws VxError with a Chinese reason.
    ComPtr<hostapi::IVXExtention> Load(const std::string& fileName,
                                       hostapi::IVxApplication* application);
    /// Releases the component and lets its library end its use; false when it was not loaded.
    bool Release(const std::string& fileName);
    void ReleaseAll();

    static bool IsBareFileName(const std::string& fileName);

private:
    struct Loaded {
        void* handle = nullptr;
        ComPtr<hostapi::IVXExtention> component;
        int (*release)() = nullptr;
    };
    std::string m_binDir;
    std::map<std::string, Loaded> m_loaded;
};

} // namespace vx::host
