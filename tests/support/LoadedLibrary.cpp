/*
 * Finds the folder of built binaries and opens a component library the way the host does, holding
 * the library handle and the created component together. Open closes any earlier library first,
 * then dlopens the file and calls its exported CreateInstance with the host. Close always releases
 * the component before ReleaseInstance and dlclose, so no component code runs after the library is
 * unloaded.
 */
#include "support/LoadedLibrary.h"

#include <cstdlib>
#include <dlfcn.h>

namespace vx::test {

namespace fs = std::filesystem;

fs::path BuiltFolder() {
    if (const char* binDir = std::getenv("VX_BIN_DIR"))
        return binDir;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    // When /proc/self/exe cannot be read, the relative path "bin" is returned and is resolved
    // against the working directory.
    return error ? fs::path("bin") : self.parent_path().parent_path() / "bin";
}

std::string LoadedLibrary::Open(const fs::path& file, hostapi::IVxApplication* host) {
    Close();
    m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        return dlerror();
    using CreateFn = HRESULT (*)(hostapi::IVXExtention**, hostapi::IVxApplication*);
    auto create = reinterpret_cast<CreateFn>(dlsym(m_handle, "CreateInstance"));
    if (!create)
        return "CreateInstance not exported by " + file.string();
    hostapi::IVXExtention* raw = nullptr;
    if (create(&raw, host) != S_OK || !raw)
        return "CreateInstance failed in " + file.string();
    // Attach adopts the reference CreateInstance handed out, so no extra AddRef is taken; an
    // earlier failing return leaves component empty while m_handle stays open until Close.
    component = ComPtr<hostapi::IVXExtention>::Attach(raw);
    return {};
}

void LoadedLibrary::Close() {
    // The component must drop its reference while the library's code is still mapped, so this
    // Reset comes before dlclose.
    component.Reset();
    if (!m_handle)
        return;
    using ReleaseFn = int (*)();
    if (auto release = reinterpret_cast<ReleaseFn>(dlsym(m_handle, "ReleaseInstance")))
        release();
    dlclose(m_handle);
    m_handle = nullptr;
}

void* LoadedLibrary::Symbol(const char* name) const {
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

} // namespace vx::test
