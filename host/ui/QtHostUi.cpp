/*
 * Qt side of the host's UI callbacks: message boxes, input boxes, the wait panel and window
 * notifications. Message and input boxes are parented through OwnerWindow, with the main window as
 * the fallback. The wait panel is made lazily. Window notifications update an OpenWindowList and
 * emit WindowsChanged, plus WindowShown for a Shown notification that changed the list.
 * InstallQtHostUi puts one instance on the host and reuses an existing one.
 */
#include "ui/QtHostUi.h"

#include "app/HostApplication.h"
#include "ui/HostMessageBox.h"
#include "ui/WaitPanel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QInputDialog>

namespace vx::host {

QtHostUi::QtHostUi(std::string title) : m_title(std::move(title)) {}

QtHostUi::~QtHostUi() {
    // m_panel is a QPointer, so when the panel already went away with its owner, data() is null
    // and nothing is deleted.
    delete m_panel.data();
}

void QtHostUi::SetMainWindow(QWidget* window) {
    m_mainWindow = window;
}

WaitPanel* QtHostUi::Panel() const {
    return m_panel.data();
}

int QtHostUi::MessageBox(const hostapi::VxMsgInfo& info) {
    return HostMessageBox::Show(info, m_title, m_mainWindow.data());
}

bool QtHostUi::InputBox(const std::string& caption, const std::string& prompt, std::string& value) {
    // Owner 0 skips the handle lookup, so the dialog is parented to the modal widget, else the
    // active window, else the main window.
    QInputDialog dialog(OwnerWindow(0, m_mainWindow.data()));
    dialog.setObjectName("HostInputBox");
    dialog.setWindowTitle(QString::fromStdString(caption.empty() ? m_title : caption));
    dialog.setLabelText(QString::fromStdString(prompt));
    dialog.setTextValue(QString::fromStdString(value));
    dialog.setOkButtonText("确定");
    dialog.setCancelButtonText("取消");
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue().toStdString();
    return true;
}

WaitPanel& QtHostUi::EnsurePanel() {
    // Made on first use, over the main window when there is one; a panel whose owner went
    // away went with it and is made again.
    if (!m_panel)
        m_panel = new WaitPanel(m_mainWindow.data());
    return *m_panel;
}

void QtHostUi::Wait(int action, const std::string& text) {
    switch (action) {
    case hostapi::WaitAction::Show:
        EnsurePanel().ShowBusy(QString::fromStdString(text));
        break;
    case hostapi::WaitAction::Hide:
        // Hide without a panel does nothing rather than creating one.
        if (m_panel)
            m_panel->HideBusy();
        break;
    case hostapi::WaitAction::ConnectionLost:
        EnsurePanel().ShowConnectionLost();
        break;
    // Other actions are ignored.
    default:
        break;
    }
}

void QtHostUi::FormChanged(const hostapi::VxFormInfo& info) {
    if (!m_windows.Apply(info))
        return;
    emit WindowsChanged();
    // Emitted after WindowsChanged and only when Apply changed the list, which for Shown also
    // covers a rename of a known window; the handle travels as quintptr.
    if (info.Kind == static_cast<int>(hostapi::FormNotification::Shown))
        emit WindowShown(static_cast<quintptr>(info.Handle));
}

namespace {
void ApplyChineseFont(const HostSettings& settings) {
    const QStringList families = QFontDatabase::families();
    // The configured FontName is tried before the fallback family; the first one installed on the
    // system becomes the application font, and if neither is installed the font stays as it was.
    for (const QString& family :
         {QString::fromStdString(settings.Get("FontName")), QString("WenQuanYi Micro Hei")}) {
        if (family.isEmpty() || !families.contains(family))
            continue;
        QFont font = QApplication::font();
        font.setFamily(family);
        QApplication::setFont(font);
        return;
    }
}
} // namespace

QtHostUi& InstallQtHostUi(HostApplication& host) {
    // An existing QtHostUi on the host is returned as it is, so the font is applied and the UI
    // installed only once.
    if (auto* installed = dynamic_cast<QtHostUi*>(&host.Ui()))
        return *installed;
    ApplyChineseFont(host.Settings());
    auto ui = std::make_unique<QtHostUi>(host.Settings().Get("Title"));
    // The reference is taken before the unique_ptr moves into the host, which then owns the
    // object.
    QtHostUi& result = *ui;
    host.SetUi(std::move(ui));
    return result;
}

} // namespace vx::host
