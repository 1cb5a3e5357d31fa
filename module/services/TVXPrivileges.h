#pragma once
// The user's rights through the host's privilege service: window commands and named rights
// (actions are named like their rights). Without the service every right is refused.
#include "com/ComPtr.h"
#include "hostapi/Privileges.h"

#include <QList>

#include <string>

class QAction;
class QWidget;

namespace vx {

class TVXPrivileges final {
public:
    /// The right to open window `command`; `module` empty means this module's name.
    bool HasCommandRight(int command, const std::string& module = {});
    /// With `onlyWhenDefined`, a right that is not defined at all is refused without asking
    /// for it.
    bool HasRight(const std::string& name, bool onlyWhenDefined = false);
    bool RightDefined(const std::string& name);
    /// Hides every visible, named action whose right the user lacks (hidden ones stay
    /// hidden); in the host's debug mode each decision is logged. Separators and unnamed
    /// actions are left alone.
    void ApplyActionPrivileges(const QList<QAction*>& actions);
    /// The window's own actions: those it owns directly. Actions deeper down belong to Qt's
    /// widgets (a line edit's clear button, a sub-window's menu) and are no rights.
    void ApplyActionPrivileges(QWidget& window);

    vx::hostapi::IVXPrivileges* Service();

private:
    bool m_connected = false;
    vx::ComPtr<vx::hostapi::IVXPrivileges> m_service;
};

/// The module-wide instance; null before the host library is attached.
TVXPrivileges* VxPrivilegesPtr();
/// Throws VxError when it does not exist.
TVXPrivileges& VxPrivileges();

/// The check a window makes when it receives its command: raises "[%s]:没有权限操作[%s]."
/// (the user's name, `caption`) unless the user may open `command`.
void CheckWindowRight(int command, const std::string& caption);

} // namespace vx
