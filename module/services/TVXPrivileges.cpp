/*
 * Answers rights questions through the host's privilege service, which is fetched once on first
 * use; when it cannot be had, every question is refused. ApplyActionPrivileges hides the actions
 * whose rights are missing, and CheckWindowRight raises an error that names the user and the
 * window. The module-wide instance lives in the shared services.
 */
#include "services/TVXPrivileges.h"

#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "services/SharedServices.h"
#include "text/Format.h"

#include <QAction>
#include <QWidget>

namespace vx {

using namespace vx::hostapi;

IVXPrivileges* TVXPrivileges::Service() {
    if (!m_connected) {
        // The flag is set before the lookup, so a failed lookup is not repeated and the empty
        // service stays for this instance's life.
        m_connected = true;
        try {
            m_service = AppBridge().GetHostService("IVXPrivileges", 0).As<IVXPrivileges>();
        } catch (const std::exception&) {
            m_service.Reset(); // a host without rights: every check fails
        }
    }
    return m_service.Get();
}

bool TVXPrivileges::HasCommandRight(int command, const std::string& module) {
    IVXPrivileges* service = Service();
    if (!service)
        return false;
    int allowed = 0;
    const std::string name = module.empty() ? AppBridge().ModuleName() : module;
    // A failed call is a refusal, and so is an allowed value of 0.
    return Succeeded(service->CommandRight(command, name, -1, allowed)) && allowed != 0;
}

bool TVXPrivileges::RightDefined(const std::string& name) {
    IVXPrivileges* service = Service();
    int exists = 0;
    return service && Succeeded(service->RightDefined(name, exists)) && exists != 0;
}

bool TVXPrivileges::HasRight(const std::string& name, bool onlyWhenDefined) {
    IVXPrivileges* service = Service();
    if (!service)
        return false;
    // RightDefined asks the service separately; a failed check refuses just like an undefined
    // right.
    if (onlyWhenDefined && !RightDefined(name))
        return false;
    int allowed = 0;
    return Succeeded(service->RightByName(name, allowed)) && allowed != 0;
}

void TVXPrivileges::ApplyActionPrivileges(const QList<QAction*>& actions) {
    const bool debug = AppBridge().DebugMode();
    for (QAction* action : actions) {
        if (!action || action->isSeparator() || action->objectName().isEmpty())
            continue;
        const std::string name = action->objectName().toStdString();
        if (debug) {
            const std::string text =
                Format("%s:%s -> %s", {name, std::string(action->isVisible() ? "True" : "False"),
                                       std::string(HasRight(name) ? "True" : "False")});
            AppBridge().WriteLog(0, "权限", text, "设置权限节点");
        }
        if (action->isVisible())
            action->setVisible(HasRight(name));
    }
}

void TVXPrivileges::ApplyActionPrivileges(QWidget& window) {
    ApplyActionPrivileges(window.findChildren<QAction*>(Qt::FindDirectChildrenOnly));
}

TVXPrivileges* VxPrivilegesPtr() {
    return SharedServices().privileges.get();
}

TVXPrivileges& VxPrivileges() {
    TVXPrivileges* privileges = VxPrivilegesPtr();
    if (!privileges)
        throw VxError("权限服务尚未创建.");
    return *privileges;
}

void CheckWindowRight(int command, const std::string& caption) {
    TVXPrivileges* privileges = VxPrivilegesPtr();
    // A missing instance refuses like a missing right.
    if (privileges && privileges->HasCommandRight(command))
        return;
    const std::string user = AppBridge().GetUserInfo().UserName;
    throw VxError(Format("[%s]:没有权限操作[%s].", {user, caption}));
}

} // namespace vx
