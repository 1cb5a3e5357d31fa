/*
 * Catches exceptions that leave Qt event delivery or guarded host handlers and sends their message
 * to one process-wide reporter. The reporter lives in a function-local static and is replaced
 * through SetFailureReporter. With no reporter set, or while a report is running, the message only
 * goes to qWarning. The g_reporting flag marks a report in progress.
 */
#include "ui/HostGuiApplication.h"

#include "app/HostApplication.h"

#include <exception>
#include <utility>

namespace vx::host {

namespace {

const char* const UnknownFailure = "发生未知错误。";

HostGuiApplication::FailureReporter& Reporter() {
    static HostGuiApplication::FailureReporter reporter;
    return reporter;
}

bool g_reporting = false;

/// The message of the exception in flight.
std::string CurrentFailure() {
    try {
        // Rethrows the exception being handled, so this may only be called inside a catch block. A
        // std::exception yields its what(); anything else yields the fixed text.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return UnknownFailure;
    }
}

} // namespace

HostGuiApplication::HostGuiApplication(int& argc, char** argv) : QApplication(argc, argv) {}

HostGuiApplication::~HostGuiApplication() = default;

bool HostGuiApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportFailure(CurrentFailure());
        // The event counts as handled: whatever it was meant to do has failed and was told.
        return true;
    }
}

HostGuiApplication::FailureReporter
HostGuiApplication::SetFailureReporter(FailureReporter reporter) {
    // exchange hands back the old reporter so a caller can put it back later.
    return std::exchange(Reporter(), std::move(reporter));
}

void HostGuiApplication::ReportFailure(const std::string& message) noexcept {
    // Reentry guard: a failure raised during a report, for example inside a box's nested event
    // loop, arrives here and only becomes a warning.
    if (g_reporting || !Reporter()) {
        qWarning("%s", message.c_str());
        return;
    }
    g_reporting = true;
    try {
        Reporter()(message);
    } catch (...) {
        qWarning("%s", message.c_str());
    }
    g_reporting = false;
}

HostGuiApplication::FailureReporter HostFailureReporter(HostApplication& host) {
    // The host is captured by reference, so it must outlive the installed reporter.
    return [&host](const std::string& message) {
        host.Log().Write(5, "vxhost", "主程序", "事件处理失败", message);
        hostapi::VxMsgInfo info;
        info.Style = hostapi::MsgStyle::Error;
        info.Caption = host.Settings().Get("Title");
        info.Text = message;
        host.Ui().MessageBox(info);
    };
}

void RunHostGuarded(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (...) {
        HostGuiApplication::ReportFailure(CurrentFailure());
    }
}

} // namespace vx::host
