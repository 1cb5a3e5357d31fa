/*
 * Runs the host in main-window mode. It starts a session and its module, shows the main window and
 * runs the Qt event loop until the window reports Closed, then ends the session. A module that
 * fails to initialise is reported in a message box and gives exit code 2.
 */
#include "app/HostApplication.h"
#include "ui/HostMainWindow.h"
#include "ui/HostSession.h"
#include "ui/QtHostUi.h"
#include "ui/UiCommands.h"

#include <QApplication>

namespace vx::host {

int RunMainWindow(HostApplication& host, const CommandLine& line) {
    HostSession session(host, line.db);
    std::string error;
    if (!session.StartModule(error)) {
        hostapi::VxMsgInfo info;
        info.Style = hostapi::MsgStyle::Error;
        info.Text = "医保模块初始化失败: " + error;
        session.Ui().MessageBox(info);
        return 2;
    }
    // Module windows outside the main window must not end the program; closing it does.
    QApplication::setQuitOnLastWindowClosed(false);
    // Queued, so the quit takes effect only after closeEvent has returned.
    QObject::connect(&session.Window(), &HostMainWindow::Closed, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    session.Window().show();
    const int code = QApplication::exec();
    // End is idempotent, so the session destructor's later call does nothing.
    session.End();
    return code;
}

} // namespace vx::host
