/*
 * Connects a module window to the host: a command with its program option, icon and right check,
 * log entries, the close path and the registry's hooks. The three hooks sit in function-local
 * statics, and each setter swaps in a new one and hands back the old one. SetCommand reads the
 * option through the application bridge, loads the icon, runs the right check and then calls
 * CommandChanged. done() asks CanCloseWith under the guard, closes and logs, runs FrameClosed and
 * then Closed, and schedules deletion only for a window that was not shown modally.
 */
#include "frame/forms/TVxForm.h"

#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "frame/TVxRes.h"
#include "frame/forms/WindowHandles.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>

#include <utility>

namespace vx {

namespace {

// Each hook is built on first use, so other files' static initialisers may set it without
// depending on initialisation order.
TVxForm::FormHook& DestroyedHook() {
    static TVxForm::FormHook hook;
    return hook;
}

TVxForm::FormHook& ConstructedHook() {
    static TVxForm::FormHook hook;
    return hook;
}

TVxForm::RightCheck& InstalledRightCheck() {
    static TVxForm::RightCheck check;
    return check;
}

// Null when the parent is missing or is not an MDI subwindow, because qobject_cast yields null for
// both.
QMdiSubWindow* ContainingSubWindow(const QWidget& form) {
    return qobject_cast<QMdiSubWindow*>(form.parentWidget());
}

} // namespace

TVxForm::TVxForm(QWidget* parent, Qt::WindowFlags flags) : TVxBaseForm(parent, flags) {}

TVxForm::~TVxForm() {
    // The hook is copied first, so the call still has a whole function to run even if the hook
    // replaces the registered one while it runs.
    const FormHook hook = DestroyedHook();
    if (!hook)
        return;
    try {
        hook(this);
    } catch (...) {
        // A destructor has nobody to report to.
    }
}

// An empty function turns the hook off; the returned previous hook lets a caller put it back.
TVxForm::FormHook TVxForm::SetDestroyedHook(FormHook hook) {
    return std::exchange(DestroyedHook(), std::move(hook));
}

TVxForm::FormHook TVxForm::SetConstructedHook(FormHook hook) {
    return std::exchange(ConstructedHook(), std::move(hook));
}

TVxForm::RightCheck TVxForm::SetRightCheck(RightCheck check) {
    return std::exchange(InstalledRightCheck(), std::move(check));
}

std::string TVxForm::ClassName() const {
    return DocumentedClassName(*this);
}
std::string TVxForm::Caption() const {
    return windowTitle().toStdString();
}
std::uintptr_t TVxForm::Handle() const {
    return vx::HandleOf(this);
}

// Because m_command starts at 0, a first SetCommand(0) returns here and does nothing.
void TVxForm::SetCommand(int command) {
    if (command == m_command)
        return;
    m_command = command;
    TVxApplication* bridge = AppBridgePtr();
    // The option lives in the host library; without it the window keeps id 0 and no icon.
    if (bridge && bridge->LibraryReady())
        bridge->ReadProgramOption(command, m_programId, m_iconIndex);
    if (m_iconIndex > 0) {
        QPixmap icon;
        if (TVxRes* res = VxRes(); res && res->LoadIcon(icon, m_iconIndex, 16))
            setWindowIcon(QIcon(icon));
    }
    // Errors from this check, including the missing-check error, leave SetCommand before
    // CommandChanged and go to the caller.
    if (m_checksCommandRight) {
        const RightCheck& check = InstalledRightCheck();
        // Without a way to ask for the right, the window stays closed.
        if (!check)
            throw vx::VxError("[" + Caption() + "]:无法检查操作权限.");
        check(*this, command);
    }
    CommandChanged();
}

void TVxForm::SystemCommand(int command) {
    if (command == ScShowAndFront)
        BringToFront();
}

void TVxForm::BringToFront() {
    // In an MDI subwindow, both the subwindow and the form are restored, shown and activated in
    // the area. A top-level window does this on its own and returns. Any other window is only
    // shown. The first and last cases then raise and activate the containing top-level window.
    if (QMdiSubWindow* sub = ContainingSubWindow(*this)) {
        sub->setWindowState(sub->windowState() & ~Qt::WindowMinimized);
        sub->show();
        show();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
    } else if (isWindow()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
        return;
    } else {
        show();
    }
    window()->raise();
    window()->activateWindow();
}

void TVxForm::done(int result) {
    bool allowed = false;
    Guard([&] { allowed = CanCloseWith(result); });
    if (!allowed)
        return;
    // Read before QDialog::done hides the window, so it tells how the window was shown.
    const bool modal = isModal();
    QDialog::done(result);
    // Set after the dialog has closed, so Closing() is true inside FrameClosed and Closed. Each
    // hook has its own guard, so an error in FrameClosed still lets Closed run.
    m_closing = true;
    LogForm("关闭窗体");
    Guard([&] { FrameClosed(modal); });
    Guard([&] { Closed(modal); });
    // Whoever ran it modally frees it; an ordinary window frees itself.
    if (!modal)
        FreeLater();
}

void TVxForm::FreeLater() {
    // The form is a child of the subwindow, so deleting the subwindow later takes the form with
    // it.
    if (QMdiSubWindow* sub = ContainingSubWindow(*this)) {
        sub->hide();
        sub->deleteLater();
        return;
    }
    deleteLater();
}

void TVxForm::FrameConstructed() {
    // The base chain runs first, so lower frame classes finish their part before the registry hook
    // sees the window.
    TVxBaseForm::FrameConstructed();
    if (const FormHook hook = ConstructedHook())
        hook(this);
    LogForm("创建窗体");
}

void TVxForm::showEvent(QShowEvent* event) {
    // On the first show, AfterConstruction is forced before the show log and before the base
    // showEvent runs FirstShow.
    if (!FirstShowDone()) {
        EnsureConstructed();
        LogForm("显示窗体");
    }
    TVxBaseForm::showEvent(event);
}

void TVxForm::LogForm(const char* title) const {
    TVxApplication* bridge = AppBridgePtr();
    if (!bridge)
        return;
    // Only std::exception is swallowed; a window without a bridge writes no log at all.
    try {
        bridge->WriteLog(0, ClassName(), Caption(), title);
    } catch (const std::exception&) {
        // A log entry is never worth a failing window.
    }
}

} // namespace vx
