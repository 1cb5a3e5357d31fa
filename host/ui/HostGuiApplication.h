#pragma once
// The host's Qt application. A failure that escapes an event handler (a slot of a module
// window, a host dialog, a timer) ends here instead of ending the program: it is logged and
// shown, and the event loop goes on.
#include <QApplication>

#include <functional>
#include <string>

namespace vx::host {

class HostGuiApplication final : public QApplication {
    Q_OBJECT
public:
    /// Hears of every failure the application caught; it must not throw.
    using FailureReporter = std::function<void(const std::string& message)>;

    HostGuiApplication(int& argc, char** argv);
    ~HostGuiApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    /// Replaces the reporter (the default one writes a warning); returns the previous one.
    static FailureReporter SetFailureReporter(FailureReporter reporter);
    /// Passes a failure to the reporter. A failure while a report is still being shown (a box
    /// that fails to paint, say) is only written as a warning, so reports never pile up.
    static void ReportFailure(const std::string& message) noexcept;
};

class HostApplication;

/// The host's reporter: a level 5 entry in the host log, then an error box of the host's UI
/// (a person sees it; a scripted run prints it).
HostGuiApplication::FailureReporter HostFailureReporter(HostApplication& host);

/// Runs a handler of a host window; a failure is reported as the application reports those
/// that escape an event handler. Never throws.
void RunHostGuarded(const std::function<void()>& handler) noexcept;

} // namespace vx::host
