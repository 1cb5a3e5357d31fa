/*
 * Implements the factory that GetServiceObject hands out: GetService runs the stored creator, and
 * the shared form's creator returns the same captured pointer each time.
 */
#include "services/ServiceFactory.h"

#include "com/Boundary.h"

namespace vx::host {

// The reserved argument and the name are ignored; a creator returning null answers E_FAIL with
// *service left null.
HRESULT HostServiceFactory::GetService(IUnknown** service, int, const std::string&, int& value) {
    if (!service)
        return E_POINTER;
    *service = nullptr;
    return CallGuarded([&] {
        CopyTo(m_creator(), service);
        value = 0;
        return *service ? S_OK : E_FAIL;
    });
}

void* HostServiceFactory::FindInterface(const GUID& iid) {
    if (iid == IID_IUnknown || iid == IidOf<hostapi::IVXServiceFactory>())
        return static_cast<hostapi::IVXServiceFactory*>(this);
    return nullptr;
}

ComPtr<IUnknown> MakeSharedServiceFactory(ComPtr<IUnknown> service) {
    return ComPtr<IUnknown>(static_cast<hostapi::IVXServiceFactory*>(
        new HostServiceFactory([service] { return service; })));
}

} // namespace vx::host
