#pragma once
// The one door through which every action and event handler of the module's windows runs.
// Qt's event loop must never see an exception: a vx::VxError (or any std::exception) is shown
// in the module's message box with the error style and the window stays usable; a vx::VxAbort
// ends the action silently.
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <functional>
#include <string>

class QAbstractButton;
class QAction;

namespace vx {

/// Runs `action`; never throws. `window` (may be null) owns the error box when it is visible.
void RunGuarded(QWidget* window, const std::function<void()>& action) noexcept;

/// Shows a failure as the guard does: the module's message box, error style. Never throws.
void ShowGuardedError(QWidget* window, const std::string& message) noexcept;

/// Connects any signal to `handler` through the guard; signal arguments are dropped.
/// The connection ends with `window` (or with the sender when there is no window).
template <class Sender, class Signal>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, QWidget* window,
                                       std::function<void()> handler) {
    QObject* context = window ? static_cast<QObject*>(window) : static_cast<QObject*>(sender);
    return QObject::connect(sender, signal, context, [window, handler = std::move(handler)] {
        RunGuarded(window, handler);
    });
}

/// QAction::triggered through the guard.
QMetaObject::Connection ConnectAction(QAction* action, QWidget* window,
                                      std::function<void()> handler);
/// QAbstractButton::clicked through the guard.
QMetaObject::Connection ConnectButton(QAbstractButton* button, QWidget* window,
                                      std::function<void()> handler);

} // namespace vx
