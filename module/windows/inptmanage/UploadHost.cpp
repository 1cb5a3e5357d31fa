/*
 * Decides whether this workstation is an institution's upload host. The configured value is first
 * compared with the workstation's name and reported address, then with each IPv4 address that name
 * resolves to, and each step is written to the data port's log.
 */
#include "windows/inptmanage/UploadHost.h"

#include "text/Format.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace vx::inptmanage {
namespace {

constexpr const char* LogSource = "IsUpLoadHost";

} // namespace

std::vector<std::string> ResolveAddresses(const std::string& name) {
    std::vector<std::string> addresses;
    addrinfo hints{};
    // Only IPv4 stream entries are asked for, so each address comes back once and every ai_addr
    // can be read as a sockaddr_in.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // A failed lookup returns the empty list; freeaddrinfo is reached only on success, when there
    // is a list to free.
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0)
        return addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            addresses.emplace_back(text);
    }
    ::freeaddrinfo(found);
    return addresses;
}

bool IsUploadHost(const std::string& hostIp, const Workstation& workstation, data::DataPort& log,
                  const AddressResolver& resolve) {
    log.WriteLog(0, LogSource,
                 vx::Format("设置上传IP=%s, Config_HostName=%s, Config_HostIp=%s",
                            {hostIp, workstation.name, workstation.address}),
                 "上传主机");
    if (hostIp == workstation.name || hostIp == workstation.address)
        return true;
    // The resolver needs no socket library started first, so there is no version to refuse.
    const std::vector<std::string> addresses = resolve(workstation.name);
    // Addresses are numbered from 1 in the log, and the search stops at the first match, so later
    // addresses are neither logged nor compared.
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        log.WriteLog(0, LogSource, vx::Format("本机IP%d=%s", {int(i + 1), addresses[i]}), "本机IP");
        if (addresses[i] == hostIp)
            return true;
    }
    return false;
}

std::function<bool(const std::string&)> UploadHostTest(Workstation workstation,
                                                       data::DataPort& log) {
    // The workstation is moved into the closure but the log is held by reference, so `log` must
    // outlive the returned function.
    return [workstation = std::move(workstation), &log](const std::string& hostIp) {
        return IsUploadHost(hostIp, workstation, log);
    };
}

} // namespace vx::inptmanage
