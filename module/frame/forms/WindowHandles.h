#pragma once
// Window handles across the host boundary are QWidget pointers of this process. A handle from
// the host is only trusted after it was found among the process's live widgets.
#include "com/Com.h"

class QWidget;

namespace vx {

/// The handle the host knows a widget by; 0 for null.
VxHandle HandleOf(const QWidget* widget);
/// The live widget behind a handle, or null when the handle names no widget of this process.
QWidget* WidgetFromHandle(VxHandle handle);

} // namespace vx
