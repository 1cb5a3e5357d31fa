#pragma once
// The host's main window: the module's menu, the list of open module windows, and a client
// area (a QMdiArea) into which the module embeds its ordinary windows in window mode 1.
// Qt first: moc stumbles over <compare> when a project header brings it in before Qt's own.
#include <QMainWindow>

#include "com/ComPtr.h"
#include "hostapi/Interfaces.h"
#include "ui/FormListMenu.h"

class QLabel;
class QMdiArea;
class QMenu;

namespace vx::host {

class HostUi;
class OpenWindowList;

struct MainWindowOptions {
    QString title;
    int windowMode = 1; ///< 1 embedded windows, 2 the host runs module windows modally
    QString userText;
    QString databaseText;
};

/// What one Execute on the module gave.
struct CommandOutcome {
    HRESULT hr = S_OK;
    int result = 0;
    std::string text;
    std::string error; ///< the module's LastError after the call
};

class HostMainWindow final : public QMainWindow {
    Q_OBJECT
public:
    /// Message boxes of the window itself (failed commands, refused close) go through `ui`.
    HostMainWindow(MainWindowOptions options, HostUi& ui, QWidget* parent = nullptr);
    ~HostMainWindow() override;

    QMdiArea* ClientArea() const { return m_clientArea; }
    QMenu* ModuleMenu() const { return m_moduleMenu; }
    QMenu* WindowMenu() const { return m_windowMenu; }
    int WindowMode() const { return m_options.windowMode; }

    /// Keeps a reference to the module until ReleaseModule.
    void AttachModule(ComPtr<hostapi::IVXExtention> module);
    /// Asks the module for its window list (command -1) and builds the menu from it; a list
    /// that cannot be read leaves the menu empty and is shown in a message box. Returns the
    /// list as read, with the items that were left out.
    FormListMenu LoadModuleMenu();
    void BuildModuleMenu(const FormListMenu& menu);

    /// One Execute; no box. Without a module the outcome carries an error text.
    CommandOutcome Execute(int code, int param, std::string text = {});
    /// A menu command: opens window `id` (modal in window mode 2) and shows a failure.
    int RunCommand(int id);

    /// Rebuilds the window menu from the host's list of module windows.
    void ShowOpenWindows(const OpenWindowList& windows);
    /// Brings a module window to the front (its sub-window when it is embedded).
    void ActivateModuleWindow(VxHandle handle);
    /// In window mode 1, a module window that is still a top-level window after its first
    /// show is put into the client area, so every ordinary window lives in the main window.
    void EmbedIfFloating(VxHandle handle);

    /// Announces termination (-8) unless it was announced and drops the module.
    void ReleaseModule();

signals:
    /// The window accepted closing: the module agreed (-7) and was told to end (-8).
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildStatusBar();
    void AddModuleEntry(const MenuEntry& entry);
    void ShowError(const std::string& text, int style);
    bool ModuleAgreesToClose();

    MainWindowOptions m_options;
    HostUi& m_ui;
    QMdiArea* m_clientArea;
    QMenu* m_systemMenu = nullptr;
    QMenu* m_moduleMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    ComPtr<hostapi::IVXExtention> m_module;
    bool m_terminated = false;
};

} // namespace vx::host
