// `open N [--text T] [--screenshot FILE]`: one module window in the main window, optionally
// saved as a picture. Scripted runs use it to look at a window the way a clerk sees it.
#include "app/HostApplication.h"
#include "ui/HostMainWindow.h"
#include "ui/HostSession.h"
#include "ui/QtHostUi.h"
#include "ui/UiCommands.h"
#include "ui/WindowCapture.h"

#include <QApplication>

#include <charconv>
#include <iostream>
#include <optional>

namespace vx::host {

namespace {
int ParseCommandNumber(const CommandLine& line) {
    const std::vector<std::string> positional = line.Positional({"--screenshot", "--text"});
    if (positional.empty())
        throw std::invalid_argument("open 需要窗口的命令编号");
    const std::string& text = positional[0];
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0)
        throw std::invalid_argument("窗口的命令编号不是正整数: " + text);
    return value;
}

int OpenAndRun(HostSession& session, int code, const std::string& text) {
    const CommandOutcome outcome = session.Window().Execute(code, 0, text);
    if (Failed(outcome.hr) || outcome.result == hostapi::ExecResult::Failed) {
        std::cerr << (outcome.error.empty() ? "命令(" + std::to_string(code) + ")执行失败"
                                            : outcome.error)
                  << std::endl;
        return 3;
    }
    if (outcome.result != hostapi::ExecResult::Done)
        std::cerr << "命令(" << code << ")没有打开窗口, 结果 " << outcome.result << std::endl;
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&session.Window(), &HostMainWindow::Closed, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return QApplication::exec();
}
} // namespace

int RunOpenCommand(HostApplication& host, const CommandLine& line) {
    const int code = ParseCommandNumber(line);
    const std::optional<std::string> screenshot = line.Option("--screenshot");
    const std::string text = line.Option("--text").value_or("");
    HostSession session(host, line.db);
    session.Window().show();
    std::string error;
    // A picture shows the module's window only: a scripted run needs no menu.
    if (!session.StartModule(error, !screenshot)) {
        std::cerr << "模块未初始化: " << error << std::endl;
        return 2;
    }
    if (!screenshot)
        return OpenAndRun(session, code, text);
    return OpenAndCapture(session.Window(), session.Ui().Windows(), code, text, *screenshot,
                          std::cout, std::cerr);
}

} // namespace vx::host
