#pragma once
// The factory object behind a host service name: GetServiceObject hands it out, the caller
// asks it for the service itself.
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "hostapi/Interfaces.h"

#include <functional>

namespace vx::host {

class HostServiceFactory final : public hostapi::IVXServiceFactory, public ComObjectBase {
public:
    using Creator = std::function<ComPtr<IUnknown>()>;
    explicit HostServiceFactory(Creator creator) : m_creator(std::move(creator)) {}
    VX_IMPLEMENT_IUNKNOWN

    HRESULT GetService(IUnknown** service, int reserved, const std::string& name,
                       int& value) override;

protected:
    void* FindInterface(const GUID& iid) override;

private:
    Creator m_creator;
};

/// A factory handing out the same object to every caller.
ComPtr<IUnknown> MakeSharedServiceFactory(ComPtr<IUnknown> service);

} // namespace vx::host
