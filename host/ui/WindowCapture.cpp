#include "ui/WindowCapture.h"

#include "ui/HostMainWindow.h"
#include "ui/OpenWindowList.h"
#include "ui/WaitPanel.h"
#include "ui/WidgetHandles.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <optional>
#include <ostream>

namespace vx::host {

namespace {
constexpr int SettleMs = 300;
constexpr int SettleRounds = 10;
constexpr int ModalPollMs = 100;

/// Lets shows, layouts, embedding and painting that were posted run to completion.
void LetWindowsSettle() {
    QEventLoop loop;
    QTimer::singleShot(SettleMs, &loop, &QEventLoop::quit);
    loop.exec();
}

class PictureWriter {
public:
    PictureWriter(std::string file, std::ostream& out, std::ostream& err)
        : m_file(std::move(file)), m_out(out), m_err(err) {}

    bool Save(QWidget& window) const {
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
    if (QWidget* announced = WidgetFromHandle(windows.Newest()))
        return EmbeddingSubWindow(announced);
    const auto subs = main.ClientArea()->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (!before.contains(*it))
            return *it;
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && !IsHostWindow(w, main))
            found = w;
    return found;
}

/// Watches for a modal window while the command runs and after it: pictures the first one
/// once it has had a round to paint, then cancels it.
class ModalCapture final : public QObject {
public:
    explicit ModalCapture(const PictureWriter& writer) : m_writer(writer) {
        connect(&m_timer, &QTimer::timeout, this, &ModalCapture::Poll);
        m_timer.start(ModalPollMs);
    }
    std::optional<bool> Outcome() const { return m_saved; }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            m_seen = nullptr;
            return;
        }
        if (modal != m_seen) {
            m_seen = modal;
            return;
        }
        m_timer.stop();
        m_saved = m_writer.Save(*modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    const PictureWriter& m_writer;
    QTimer m_timer;
    QPointer<QWidget> m_seen;
    std::optional<bool> m_saved;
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
    ModalCapture modal(writer);
    const CommandOutcome outcome = window.Execute(code, 0, text);
    if (modal.Outcome())
        return ExitOf(*modal.Outcome());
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
    QWidget* target = nullptr;
    for (int round = 0; round < SettleRounds; ++round) {
        LetWindowsSettle();
        // A box the window raised while it came up is what a person would look at first.
        if (modal.Outcome())
            return ExitOf(*modal.Outcome());
        target = FindModuleWindow(window, windows, before);
        if (target && target->isVisible())
            break;
    }
    if (!target) {
        err << "命令(" << code << ")没有打开窗口" << std::endl;
        return CaptureNoPicture;
    }
    return ExitOf(writer.Save(*target));
}

} // namespace vx::host
