#include "frame/forms/WindowHandles.h"

#include <QApplication>
#include <QWidget>

namespace vx {

VxHandle HandleOf(const QWidget* widget) {
    return reinterpret_cast<VxHandle>(widget);
}

QWidget* WidgetFromHandle(VxHandle handle) {
    if (handle == 0 || !qApp)
        return nullptr;
    // A stale or foreign number must never be dereferenced: compare before casting back.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets)
        if (HandleOf(widget) == handle)
            return widget;
    return nullptr;
}

} // namespace vx
