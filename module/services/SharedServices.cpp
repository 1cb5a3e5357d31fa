/*
 * Keeps the module's picker, print package and privilege service in one function-local static and
 * creates or frees them as the host library's lifecycle events arrive. Connected creates only the
 * missing ones, so a repeated event keeps existing instances. Disconnecting frees them in reverse
 * order of creation.
 */
#include "services/SharedServices.h"

#include "frame/TVxApplication.h"
#include "services/TPrintPackage.h"
#include "services/TVXDataPicker.h"
#include "services/TVXPrivileges.h"

namespace vx {

TSharedServices& SharedServices() {
    // Built on the first call; the struct itself lives on, and only its members come and go with
    // the lifecycle.
    static TSharedServices services;
    return services;
}

void SharedServicesListener(std::uint8_t event) {
    TSharedServices& services = SharedServices();
    switch (static_cast<LifecycleEvent>(event)) {
    case LifecycleEvent::Connected:
        if (!services.picker)
            services.picker = std::make_unique<TVXDataPicker>(true);
        if (!services.print)
            services.print = std::make_unique<TPrintPackage>();
        if (!services.privileges)
            services.privileges = std::make_unique<TVXPrivileges>();
        break;
    case LifecycleEvent::Disconnecting:
        // Host interfaces go before the library that lent them.
        services.privileges.reset();
        services.print.reset();
        services.picker.reset();
        break;
    default:
        break;
    }
}

} // namespace vx
