#pragma once
// Window handles at the host boundary are QWidget pointers of this process. A handle from the
// module is used only after it is found among the live widgets: a stale one is ignored.
#include "com/Com.h"

class QWidget;

namespace vx::host {

VxHandle HandleOf(const QWidget* widget);
/// The live widget behind the handle, or nullptr when there is none (0, freed, foreign).
QWidget* WidgetFromHandle(VxHandle handle);

} // namespace vx::host
