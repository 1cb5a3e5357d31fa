#pragma once
// The module-wide shared services: created when the host library is attached (lifecycle 0),
// freed when it is detached (1).
#include <cstdint>
#include <memory>

namespace vx {

class TVXDataPicker;
class TPrintPackage;
class TVXPrivileges;

struct TSharedServices {
    std::unique_ptr<TVXDataPicker> picker; ///< strict
    std::unique_ptr<TPrintPackage> print;
    std::unique_ptr<TVXPrivileges> privileges;
};

TSharedServices& SharedServices();
/// The lifecycle listener of the shared services.
void SharedServicesListener(std::uint8_t event);

} // namespace vx
