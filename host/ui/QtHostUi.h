#pragma once
// What the host shows to a person, with Qt: message and input boxes, the wait indicator, and
// the list of module windows kept from window notifications.
// Qt first: moc stumbles over <compare> when a project header brings it in before Qt's own.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "app/HostUi.h"
#include "ui/OpenWindowList.h"

namespace vx::host {

class HostApplication;
class WaitPanel;

class QtHostUi final : public QObject, public HostUi {
    Q_OBJECT
public:
    /// `title` captions boxes whose request has no caption.
    explicit QtHostUi(std::string title);
    ~QtHostUi() override;

    int MessageBox(const hostapi::VxMsgInfo& info) override;
    bool InputBox(const std::string& caption, const std::string& prompt,
                  std::string& value) override;
    void Wait(int action, const std::string& text) override;
    void FormChanged(const hostapi::VxFormInfo& info) override;

    /// The window that owns boxes and the wait panel when no other window is active.
    void SetMainWindow(QWidget* window);
    const OpenWindowList& Windows() const { return m_windows; }
    /// The wait panel once it was first needed, else nullptr.
    WaitPanel* Panel() const;

signals:
    void WindowsChanged();
    /// A module window announced its first show (notification kind 0).
    void WindowShown(quintptr handle);

private:
    WaitPanel& EnsurePanel();

    std::string m_title;
    QPointer<QWidget> m_mainWindow;
    QPointer<WaitPanel> m_panel;
    OpenWindowList m_windows;
};

/// Installs a QtHostUi as the host's UI unless one is installed, sets the application font to
/// one that shows Chinese text, and returns the installed UI.
QtHostUi& InstallQtHostUi(HostApplication& host);

} // namespace vx::host
