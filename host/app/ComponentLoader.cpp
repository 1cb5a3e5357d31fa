/*
 * Opens each extension library once from the program folder and creates its component through
 * CreateInstance. It keeps the handle, the component and ReleaseInstance in a map keyed by file
 * name. Release and the destructor undo this component first, then ReleaseInstance, and never
 * close the library.
 */
#include "app/ComponentLoader.h"

#include "com/Boundary.h"
#include "errors/VxError.h"

#include <dlfcn.h>
#include <filesystem>

namespace vx::host {

using CreateInstanceFn = HRESULT (*)(hostapi::IVXExtention**, hostapi::IVxApplication*);
using ReleaseInstanceFn = int (*)();

namespace {
/// Lets a library end its use; what it throws stays on its side.
void EndUse(ReleaseInstanceFn release) {
    CallGuarded([&] {
        release();
        return S_OK;
    });
}
} // namespace

ComponentLoader::~ComponentLoader() {
    try {
        ReleaseAll();
    } catch (...) {
        // A component that fails while it is let go cannot be helped any more.
    }
}

bool ComponentLoader::IsBareFileName(const std::string& fileName) {
    return !fileName.empty() && fileName.find('/') == std::string::npos &&
           fileName.find('\\') == std::string::npos && fileName.find("..") == std::string::npos;
}

ComPtr<hostapi::IVXExtention> ComponentLoader::Load(const std::string& fileName,
                                                    hostapi::IVxApplication* application) {
    // Loading the same name again returns the kept component without calling CreateInstance a
    // second time.
    if (auto it = m_loaded.find(fileName); it != m_loaded.end())
        return it->second.component;
    if (!IsBareFileName(fileName))
        throw VxError("组件文件名无效(只允许程序目录中的文件名): " + fileName);
    const std::string path = (std::filesystem::path(m_binDir) / fileName).string();
    if (!std::filesystem::exists(path))
        throw VxError("组件文件不存在: " + path);

    // RTLD_NOW resolves every symbol at open, so a missing dependency fails here with dlerror's
    // text rather than inside a later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw VxError("加载组件失败: " + std::string(dlerror()));
    auto create = reinterpret_cast<CreateInstanceFn>(dlsym(handle, "CreateInstance"));
    auto release = reinterpret_cast<ReleaseInstanceFn>(dlsym(handle, "ReleaseInstance"));
    if (!create || !release) {
        dlclose(handle);
        throw VxError("组件没有导出 CreateInstance/ReleaseInstance: " + fileName);
    }
    hostapi::IVXExtention* raw = nullptr;
    // A failed status or a null component fails the load. ReleaseInstance still runs, so the
    // library can undo what CreateInstance began.
    if (Failed(CallGuarded([&] { return create(&raw, application); })) || !raw) {
        EndUse(release);
        throw VxError("创建组件失败: " + fileName);
    }
    Loaded loaded{handle, ComPtr<hostapi::IVXExtention>::Attach(raw), release};
    auto component = loaded.component;
    m_loaded.emplace(fileName, std::move(loaded));
    return component;
}

bool ComponentLoader::Release(const std::string& fileName) {
    auto it = m_loaded.find(fileName);
    if (it == m_loaded.end())
        return false;
    // The entry is moved out and erased before any component code runs. It is gone even if a later
    // step throws, so ReleaseAll's loop keeps shrinking the map.
    Loaded loaded = std::move(it->second);
    m_loaded.erase(it);
    CallGuarded([&] {
        loaded.component.Reset();
        return S_OK;
    });
    EndUse(loaded.release);
    // The library stays mapped: Qt and the C++ runtime keep references into it.
    return true;
}

void ComponentLoader::ReleaseAll() {
    // begin() is taken afresh on each pass because Release erases the entry; libraries are
    // therefore let go in file-name order.
    while (!m_loaded.empty())
        Release(m_loaded.begin()->first);
}

} // namespace vx::host
