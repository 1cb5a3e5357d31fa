#pragma once
// One run of the host with its main window: the Qt face installed, the window handles
// published before the module is loaded (the module reads them while it initialises), and an
// orderly end in which the module frees its windows while the main window still stands.
#include <memory>
#include <string>

namespace vx::host {

class HostApplication;
class HostMainWindow;
class QtHostUi;

class HostSession {
public:
    /// `databaseUrl` is the --db of the command line, shown when the host has no connection.
    HostSession(HostApplication& host, const std::string& databaseUrl);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    HostMainWindow& Window() { return *m_window; }
    QtHostUi& Ui() { return m_ui; }

    /// Loads the module and, when asked, builds the menu; false, with the module's reason,
    /// when it did not initialise.
    bool StartModule(std::string& error, bool withMenu = true);
    /// Tells the module to end, releases it, then takes the main window down. Idempotent.
    void End();

private:
    void Connect();

    HostApplication& m_host;
    QtHostUi& m_ui;
    std::unique_ptr<HostMainWindow> m_window;
};

/// The status bar's database text: the catalogue name and provider, never a password.
std::string DatabaseCaption(const std::string& connectionString, const std::string& url);

} // namespace vx::host
