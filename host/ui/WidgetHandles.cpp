/*
 * Turns widget pointers into boundary handles and back; the way back scans every live widget, so
 * only a handle that matches a living widget yields a pointer.
 */
#include "ui/WidgetHandles.h"

#include <QApplication>
#include <QWidget>

namespace vx::host {

VxHandle HandleOf(const QWidget* widget) {
    return reinterpret_cast<VxHandle>(widget);
}

QWidget* WidgetFromHandle(VxHandle handle) {
    if (handle == 0)
        return nullptr;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets)
        if (HandleOf(widget) == handle)
            return widget;
    return nullptr;
}

} // namespace vx::host
