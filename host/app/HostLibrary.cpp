/*
 * Implements the library object the module calls, forwarding each request to the host's settings,
 * services or log. Calls that reach a service or the log run inside Guard from the ExtensionObject
 * base. Plain settings reads return S_OK directly. A service left unset yields an empty result or
 * a null object with S_OK rather than an error. FindInterface decides which library interface
 * views the object answers to, depending on the configured LibraryVersion.
 */
#include "app/HostLibrary.h"

#include "app/HostApplication.h"
#include "xml/XmlDocument.h"

#include <unistd.h>

namespace vx::host {
using namespace vx::hostapi;

namespace {
// Failure code and fallback message handed to the ExtensionObject base.
constexpr BoundaryRules LibraryRules{E_FAIL, "主程序库发生未知错误。"};
} // namespace

HostLibrary::HostLibrary(HostApplication& host)
    : ExtensionObject("Vx.Library", 0.0, LibraryRules), m_host(host) {}

// The base answers first; IVXLibrary and IVXLibrary2 always resolve to the same IVXLibrary3
// pointer, while IVXLibrary3 itself needs LibraryVersion of at least 3.0, so a setting of "2.5"
// hides it and the default "3.0" shows it.
void* HostLibrary::FindInterface(const GUID& iid) {
    if (void* found = ExtensionObject::FindInterface(iid))
        return found;
    if (iid == IidOf<IVXLibrary>() || iid == IidOf<IVXLibrary2>())
        return static_cast<IVXLibrary3*>(this);
    // The third view exists from library version 3.0 on.
    if (iid == IidOf<IVXLibrary3>() && m_host.Settings().GetDouble("LibraryVersion") >= 3.0)
        return static_cast<IVXLibrary3*>(this);
    return nullptr;
}

HRESULT HostLibrary::Version(double& version) {
    return Guard([&] { version = m_host.Settings().GetDouble("LibraryVersion"); });
}
// Ignores all arguments and reports NotHandled with S_OK.
HRESULT HostLibrary::Execute(int, int, std::string&, int& result) {
    result = ExecResult::NotHandled;
    return S_OK;
}
HRESULT HostLibrary::ConnectionObject(IUnknown** connection) {
    // The out-parameter is checked and nulled before the guard, so an unset service or a failed
    // open leaves it null.
    if (!connection)
        return E_POINTER;
    *connection = nullptr;
    return Guard([&] {
        if (m_host.Services().connection)
            CopyTo(m_host.Services().connection(), connection);
    });
}
HRESULT HostLibrary::ConnectionMode(int& mode) {
    // Read through atoi, so a non-numeric setting gives 0.
    mode = m_host.Settings().GetInt("ConnectionMode");
    return S_OK;
}
HRESULT HostLibrary::ConnectionString(std::string& text) {
    return Guard([&] {
        text = m_host.Services().connectionString ? m_host.Services().connectionString() : "";
    });
}
HRESULT HostLibrary::DebugMode(VxBool16& debug) {
    debug = m_host.Settings().GetBool("DebugMode") ? VX_TRUE16 : VX_FALSE16;
    return S_OK;
}
HRESULT HostLibrary::ResourceModule(VxHandle& module) {
    module = 0;
    return S_OK;
}
HRESULT HostLibrary::NewXMLDocument(TVXXMLDocument** document) {
    if (!document)
        return E_POINTER;
    *document = nullptr;
    return Guard([&] { CopyTo(core::CreateXmlDocument(), document); });
}
// Without the service the fallback names the number, so 12 gives "脚本 12 不存在".
HRESULT HostLibrary::SQLText(int sqlNumber, std::string& text) {
    return Guard([&] {
        if (m_host.Services().sqlText)
            text = m_host.Services().sqlText(sqlNumber);
        else
            text = "脚本 " + std::to_string(sqlNumber) + " 不存在";
    });
}
HRESULT HostLibrary::TextResource(const std::string&, int, std::string& text) {
    text.clear();
    return S_OK;
}
HRESULT HostLibrary::UserValue(const std::string& name, std::string& value) {
    // The name is prefixed with "Value.", so "Empid" reads "Value.Empid", whose default is "1"; an
    // unknown name gives an empty value.
    value = m_host.Settings().Get("Value." + name);
    return S_OK;
}
HRESULT HostLibrary::WriteLog(int level, const std::string& module, const std::string& source,
                              const std::string& title, const std::string& text) {
    return Guard([&] { m_host.Log().Write(level, module, source, title, text); });
}
// The last argument is ignored; an unset service yields an empty code.
HRESULT HostLibrary::InputCode(const std::string& text, int kind, std::string& code, int) {
    return Guard(
        [&] { code = m_host.Services().inputCode ? m_host.Services().inputCode(text, kind) : ""; });
}
int HostLibrary::QueryFlag(const std::string& name) {
    // The name is prefixed with "Flag." and read as a boolean, so a missing flag answers 0.
    return m_host.Settings().GetBool("Flag." + name) ? 1 : 0;
}
// Answers 1 whenever the "Option." key exists, even with an empty value; on 0 the value is left
// unchanged.
int HostLibrary::ReadOption(const std::string& name, std::string& value) {
    const auto found = m_host.Settings().Find("Option." + name);
    if (!found)
        return 0;
    value = *found;
    return 1;
}
// A configured name wins; otherwise gethostname writes at most 255 bytes into a zeroed buffer, so
// the last byte stays NUL even when the name is truncated.
std::string HostLibrary::MachineName() {
    const std::string configured = m_host.Settings().Get("MachineName");
    if (!configured.empty())
        return configured;
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}
std::string HostLibrary::MachineAddress() {
    return m_host.Settings().Get("MachineAddress");
}
// Same pattern as ConnectionObject, but through the read-only connection service.
HRESULT HostLibrary::SlaveConnection(IUnknown** connection) {
    if (!connection)
        return E_POINTER;
    *connection = nullptr;
    return Guard([&] {
        if (m_host.Services().slaveConnection)
            CopyTo(m_host.Services().slaveConnection(), connection);
    });
}

} // namespace vx::host
