#pragma once
// Whether this workstation is the one named to upload an institution's fees: the settings
// name it by machine name or by one of its addresses (a machine with two network cards may be
// named by either).
#include "data/DataPort.h"
#include "windows/inptmanage/AutoUploadSettings.h"

#include <functional>
#include <string>
#include <vector>

namespace vx::inptmanage {

/// The IPv4 addresses of a machine name, as dotted text, in the resolver's order.
using AddressResolver = std::function<std::vector<std::string>(const std::string& name)>;

/// The system resolver (getaddrinfo); nothing when the name does not resolve.
std::vector<std::string> ResolveAddresses(const std::string& name);

/// True when `hostIp` is the workstation's name or reported address, or one of the addresses
/// its name resolves to (each logged as "本机IP%d=%s"). Exact comparison, letter case counts.
bool IsUploadHost(const std::string& hostIp, const Workstation& workstation, data::DataPort& log,
                  const AddressResolver& resolve = ResolveAddresses);

/// IsUploadHost for `workstation`, logging to `log`, as a test of one address.
std::function<bool(const std::string&)> UploadHostTest(Workstation workstation,
                                                       data::DataPort& log);

} // namespace vx::inptmanage
