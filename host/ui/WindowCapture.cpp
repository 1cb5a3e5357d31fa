/*
 * Runs one module command and pictures what it opened. A modal watcher set up before the command
 * gets first say: if a dialog came up, its picture decides the exit. Otherwise the loop turns in
 * 20 ms rounds for up to 15 s until the module's window is found, visible and painted. Found means
 * announced in the window list, else a sub-window or visible top-level window that is not in the
 * snapshot taken before the command.
 */
#include "ui/WindowCapture.h"

#include "ui/HostMainWindow.h"
#include "ui/ModalDismisser.h"
#include "ui/OpenWindowList.h"
#include "ui/WaitPanel.h"
#include "ui/WidgetHandles.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <memory>
#include <optional>
#include <ostream>

namespace vx::host {

namespace {
// Upper bound only: a window that never comes up must not hold a scripted run forever.
constexpr int WaitLimitMs = 15000;
constexpr int RoundMs = 20;

/// One short turn of the event loop: posted shows, layouts and embedding get done.
void RunOneRound() {
    // A nested loop that quits after RoundMs, so timers and posted events are handled in the
    // meantime.
    QEventLoop loop;
    QTimer::singleShot(RoundMs, &loop, &QEventLoop::quit);
    loop.exec();
}

/// Tells whether a widget has painted since the watch began.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget& widget) : m_widget(&widget) { widget.installEventFilter(this); }
    ~PaintWatch() override {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    bool Painted() const { return m_painted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_widget && event->type() == QEvent::Paint)
            m_painted = true;
        // Returning false lets the paint reach the widget; the filter only watches.
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    bool m_painted = false;
};

class PictureWriter {
public:
    PictureWriter(std::string file, std::ostream& out, std::ostream& err)
        : m_file(std::move(file)), m_out(out), m_err(err) {}

    bool Save(QWidget& window) const {
        // A null grab counts as a failure, the same as a failed save, and both report the file to
        // err.
        const QPixmap picture = window.grab();
        if (picture.isNull() || !picture.save(QString::fromStdString(m_file), "PNG")) {
            m_err << "无法写入截图文件: " << m_file << std::endl;
            return false;
        }
        m_out << "截图已保存: " << m_file << " (" << picture.width() << "x" << picture.height()
              << ")" << std::endl;
        return true;
    }

private:
    std::string m_file;
    std::ostream& m_out;
    std::ostream& m_err;
};

QSet<QWidget*> WindowsNow(const QMdiArea& area) {
    QSet<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows.insert(w);
    for (QMdiSubWindow* sub : area.subWindowList())
        windows.insert(sub);
    return windows;
}

// Walks up to the nearest sub-window so the picture includes its frame; a widget that is not
// embedded is returned as is.
QWidget* EmbeddingSubWindow(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return widget;
}

bool IsHostWindow(const QWidget* widget, const HostMainWindow& main) {
    return widget == &main || qobject_cast<const QMenu*>(widget) ||
           qobject_cast<const WaitPanel*>(widget) || !widget->isVisible();
}

QWidget* FindModuleWindow(const HostMainWindow& main, const OpenWindowList& windows,
                          const QSet<QWidget*>& before) {
    // A 0 or stale handle gives nullptr here and falls through to the searches below.
    if (QWidget* announced = WidgetFromHandle(windows.Newest()))
        return EmbeddingSubWindow(announced);
    const auto subs = main.ClientArea()->subWindowList(QMdiArea::CreationOrder);
    // Newest first, so the most recent sub-window not in the snapshot wins.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (!before.contains(*it))
            return *it;
    QWidget* found = nullptr;
    // Keeps overwriting `found`, so the last match in the list is returned.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && !IsHostWindow(w, main))
            found = w;
    return found;
}

/// Watches for a modal window while the command runs and after it: pictures the first one
/// once it has had a round to paint, then cancels it.
class ModalCapture {
public:
    // Holds `writer` by reference, so the writer must outlive this object; OpenAndCapture declares
    // it first.
    explicit ModalCapture(const PictureWriter& writer)
        : m_dismisser([this, &writer](QWidget& modal) { m_saved = writer.Save(modal); }, true) {}
    std::optional<bool> Outcome() const { return m_saved; }

private:
    // Declared before the dismisser, so it exists before any callback can write it and is still
    // alive while the dismisser is destroyed.
    std::optional<bool> m_saved;
    ModalDismisser m_dismisser;
};

CaptureExit ExitOf(bool saved) {
    return saved ? CaptureSaved : CaptureNoPicture;
}
} // namespace

CaptureExit OpenAndCapture(HostMainWindow& window, const OpenWindowList& windows, int code,
                           const std::string& text, const std::string& file, std::ostream& out,
                           std::ostream& err) {
    const PictureWriter writer(file, out, err);
    const QSet<QWidget*> before = WindowsNow(*window.ClientArea());
    // Set up before Execute, so a dialog the module runs modally inside Execute is caught.
    ModalCapture modal(writer);
    const CommandOutcome outcome = window.Execute(code, 0, text);
    if (modal.Outcome())
        return ExitOf(*modal.Outcome());
    // Either failure form exits 3, with the module's own error text preferred over the generic
    // message.
    if (Failed(outcome.hr) || outcome.result == hostapi::ExecResult::Failed) {
        err << (outcome.error.empty() ? "命令(" + std::to_string(code) + ")执行失败"
                                      : outcome.error)
            << std::endl;
        return CaptureModuleFailed;
    }
    if (outcome.result != hostapi::ExecResult::Done) {
        err << "命令(" << code << ")没有打开窗口, 结果 " << outcome.result << std::endl;
        return CaptureNoPicture;
    }
    QDeadlineTimer deadline(WaitLimitMs);
    QPointer<QWidget> target;
    std::unique_ptr<PaintWatch> painted;
    while (!deadline.hasExpired()) {
        RunOneRound();
        // A box the window raised while it came up is what a person would look at first.
        if (modal.Outcome())
            return ExitOf(*modal.Outcome());
        QWidget* found = FindModuleWindow(window, windows, before);
        // When the found window changes, a fresh watch plus update() give a new paint to wait for.
        if (found != target) {
            target = found;
            painted = target ? std::make_unique<PaintWatch>(*target) : nullptr;
            if (target)
                target->update();
        }
        // Waiting for a paint since the watch began keeps the picture from being an unpainted
        // frame.
        if (target && target->isVisible() && painted->Painted())
            return ExitOf(writer.Save(*target));
    }
    // Reached after the 15 s deadline, at most 750 rounds; exit 1.
    err << "命令(" << code << ")没有打开窗口" << std::endl;
    return CaptureNoPicture;
}

} // namespace vx::host
