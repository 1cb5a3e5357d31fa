/*
 * Runs window actions and reports their failures in the module's message box without letting
 * exceptions reach Qt. ConnectAction and ConnectButton wire signals through ConnectGuarded, whose
 * slot calls RunGuarded.
 */
#include "frame/ActionGuard.h"

#include "errors/VxError.h"
#include "frame/msgbox/TMsgBoxEx.h"
#include "hostapi/Records.h"

#include <QAbstractButton>
#include <QAction>
#include <QtGlobal>

namespace vx {

namespace {
const char* const UnknownFailure = "操作失败：发生未知错误。";
}

void ShowGuardedError(QWidget* window, const std::string& message) noexcept {
    try {
        // The box is owned by the window's top-level window only while the window is visible;
        // otherwise it has no owner.
        QWidget* owner = window && window->isVisible() ? window->window() : nullptr;
        ShowMsgBoxOwned(owner, message, {}, ApplicationTitle(), {}, hostapi::MsgStyle::Error);
    } catch (const std::exception& e) {
        // Nothing left to show it with; at least leave a trace for the developer.
        qWarning("%s / %s", message.c_str(), e.what());
    } catch (...) {
        qWarning("%s", message.c_str());
    }
}

void RunGuarded(QWidget* window, const std::function<void()>& action) noexcept {
    try {
        // VxAbort is caught before std::exception, so it stays silent even if it derives from it.
        action();
    } catch (const VxAbort&) {
        // Silent by contract.
    } catch (const std::exception& e) {
        ShowGuardedError(window, e.what());
    } catch (...) {
        // Thrown values that are not std::exception get the fixed unknown-failure text.
        ShowGuardedError(window, UnknownFailure);
    }
}

QMetaObject::Connection ConnectAction(QAction* action, QWidget* window,
                                      std::function<void()> handler) {
    return ConnectGuarded(action, &QAction::triggered, window, std::move(handler));
}

QMetaObject::Connection ConnectButton(QAbstractButton* button, QWidget* window,
                                      std::function<void()> handler) {
    return ConnectGuarded(button, &QAbstractButton::clicked, window, std::move(handler));
}

} // namespace vx
