/*
 * Lets a modeless form leave its own top-level window and live inside the host's client window,
 * decided on its first show. setVisible runs EmbedIntoHost once; embedding needs window mode 1 and
 * a bound host, and moves the form into a QMdiArea as a sub-window or into a plain widget. The
 * host hears of the form through NotifyForm. Shown is sent at most once, from the show event or
 * the sub-window's activation, whichever comes first; Activated and Closed follow. The window mode
 * is read from a function-local static callback.
 */
#include "frame/forms/TCForm.h"

#include "frame/TVxApplication.h"
#include "frame/forms/WindowHandles.h"
#include "hostapi/Records.h"

#include <QApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>

namespace vx {

namespace {

constexpr int EmbeddedMode = 1;
constexpr int HostModalMode = 2;

// Null both when no bridge exists and when it exists without a host.
TVxApplication* BoundBridge() {
    TVxApplication* bridge = AppBridgePtr();
    return bridge && bridge->HostBound() ? bridge : nullptr;
}

// With no bound host the border counts as shown.
bool HostShowsBorder() {
    TVxApplication* bridge = BoundBridge();
    return !bridge || bridge->GetConfigInfo().ShowBorder != 0;
}

// A function-local static is constructed on first use, so SetWindowModeSource works even when it
// is called during another file's static initialisation.
std::function<int()>& WindowModeSource() {
    static std::function<int()> source;
    return source;
}

} // namespace

void SetWindowModeSource(std::function<int()> source) {
    WindowModeSource() = std::move(source);
}

int HostWindowMode() {
    const std::function<int()>& source = WindowModeSource();
    return source ? source() : 0;
}

TCForm::TCForm(QWidget* parent, Qt::WindowFlags flags) : TVxForm(parent, flags) {
    SetSizeGrip(false);
}

TCForm::~TCForm() = default;

QMdiSubWindow* TCForm::SubWindow() const {
    return m_subWindow.data();
}

void TCForm::setVisible(bool visible) {
    // The first show decides where the window lives: re-parenting must happen before the
    // window appears, or it would flash up as a top-level window first.
    if (visible && !m_embedChecked && !isModal()) {
        // Marked before trying, so a failed or throwing embed is never retried and later shows go
        // straight to the base. Modal runs never embed.
        m_embedChecked = true;
        bool embedded = false;
        // An exception leaves embedded false, so the form shows normally.
        Guard([&] { embedded = EmbedIntoHost(); });
        // The embed helpers have already made the form visible.
        if (embedded)
            return;
    }
    TVxForm::setVisible(visible);
}

bool TCForm::EmbedIntoHost() {
    if (HostWindowMode() != EmbeddedMode)
        return false;
    TVxApplication* bridge = BoundBridge();
    if (!bridge)
        return false;
    QWidget* client = vx::WidgetFromHandle(bridge->GetSystemInfo().ClientWindow);
    // Re-parenting into itself or into one of its own children would make the form its own
    // ancestor.
    if (!client || client == this || isAncestorOf(client))
        return false;
    m_previousParent = parentWidget();
    setWindowState(Qt::WindowNoState); // the container carries the maximised state
    if (auto* area = qobject_cast<QMdiArea*>(client))
        EmbedIntoMdiArea(*area);
    else
        EmbedIntoWidget(*client);
    m_embedded = true;
    return true;
}

void TCForm::EmbedIntoMdiArea(QMdiArea& area) {
    // The sub-window deletes itself on close, taking the form, its child, with it. Title and icon
    // are copied once; later changes are not carried over.
    QMdiSubWindow* sub = area.addSubWindow(this);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(windowTitle());
    sub->setWindowIcon(windowIcon());
    m_subWindow = sub;
    // The area reports every sub-window's activation, so OnSubWindowActivated filters for its own.
    // The connection ends when the form is destroyed.
    connect(&area, &QMdiArea::subWindowActivated, this, &TCForm::OnSubWindowActivated);
    TVxForm::setVisible(true);
    ApplyBorder();
}

void TCForm::EmbedIntoWidget(QWidget& client) {
    // setParent with a widget clears the window type, so the form becomes a child widget and
    // isWindow() turns false; ApplyBorder and changeEvent rely on this.
    setParent(&client);
    // Without a layout the geometry is set once and does not follow later resizes of the client.
    if (QLayout* layout = client.layout())
        layout->addWidget(this);
    else
        setGeometry(client.rect());
    TVxForm::setVisible(true);
}

void TCForm::ApplyBorder() {
    const bool border = HostShowsBorder();
    if (QMdiSubWindow* sub = SubWindow()) {
        // Changing the flags hides the sub-window; showing it maximised again is what we want.
        sub->setWindowFlag(Qt::FramelessWindowHint, !border);
        sub->showMaximized();
        return;
    }
    // A form embedded into a plain widget has no frame to change.
    if (!isWindow())
        return;
    const bool wasVisible = isVisible();
    // Changing the flags of a top-level window hides it, hence the visibility remembered above and
    // the show below.
    setWindowFlag(Qt::FramelessWindowHint, !border);
    if (border && !isMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
    if (wasVisible)
        show();
}

void TCForm::SystemCommand(int command) {
    if (command == ScApplyBorder)
        ApplyBorder();
    else
        TVxForm::SystemCommand(command);
}

void TCForm::NotifyHost(int kind) const {
    if (TVxApplication* bridge = BoundBridge())
        bridge->NotifyForm(kind, Handle(), Caption(), 0);
}

void TCForm::NotifyShownOnce() {
    if (m_shownNotified || isModal())
        return;
    // Marked before notifying, so a failing host call is not repeated. A false NotifyHostOnShow
    // still uses up the one notice.
    m_shownNotified = true;
    if (NotifyHostOnShow())
        Guard([this] { NotifyHost(static_cast<int>(vx::hostapi::FormNotification::Shown)); });
}

void TCForm::showEvent(QShowEvent* event) {
    NotifyShownOnce();
    TVxForm::showEvent(event);
}

void TCForm::changeEvent(QEvent* event) {
    TVxForm::changeEvent(event);
    if (!isWindow() || isModal())
        return;
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Guard([this] { NotifyHost(static_cast<int>(vx::hostapi::FormNotification::Activated)); });
    } else if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // A minimised module window leaves the screen; the host's window list brings it back.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The call is queued, so the state is checked again when it runs: a window
                // restored meanwhile stays visible.
                if (isMinimized())
                    hide();
            },
            Qt::QueuedConnection);
    }
}

void TCForm::OnSubWindowActivated(QMdiSubWindow* window) {
    // The area also reports null when no sub-window is active.
    if (!window || window != m_subWindow)
        return;
    // The area activates a new sub-window before the window inside it sees its show event;
    // the host hears of the window before it hears of its activation.
    NotifyShownOnce();
    HandleActivated();
    Guard([this] { NotifyHost(static_cast<int>(vx::hostapi::FormNotification::Activated)); });
}

void TCForm::FrameClosed(bool modal) {
    TVxForm::FrameClosed(modal);
    if (modal)
        return;
    NotifyHost(static_cast<int>(vx::hostapi::FormNotification::Closed));
    // In host-modal mode nothing more happens. Otherwise the host's main window is brought forward
    // unless it is already the active one.
    if (HostWindowMode() == HostModalMode)
        return;
    TVxApplication* bridge = BoundBridge();
    QWidget* main = bridge ? vx::WidgetFromHandle(bridge->GetSystemInfo().MainWindow) : nullptr;
    if (main && main != QApplication::activeWindow())
        main->activateWindow();
}

} // namespace vx
