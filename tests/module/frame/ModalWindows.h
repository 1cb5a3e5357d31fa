#pragma once
// Modal windows in tests: their loops block the test, so the clerk's key presses and clicks come
// from a timer that runs inside the modal loop.
#include "frame/msgbox/TMsgBoxEx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {

/// Runs the deletions that closed windows asked for; outside an event loop nobody else does.
inline void FreeDeletedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Runs `handle` once on the first visible top-level window of type T, from inside whatever
/// loop shows it. The handler must close the window.
template <class T> void WhenShown(std::function<void(T&)> handle, int timeoutMs = 5000) {
    auto* timer = new QTimer();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, handle, timeoutMs] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = dynamic_cast<T*>(widget); window && window->isVisible()) {
                timer->stop();
                timer->deleteLater();
                handle(*window);
                return;
            }
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected window never showed";
        }
    });
    timer->start(5);
}

/// What one module message box showed.
struct SeenBox {
    int style = 0;
    int iconGroup = 0;
    std::string text;
    std::string detail;
    std::string caption;
    std::string copyText;
    std::vector<std::string> buttons;
    QSize size;
    bool memoVisible = false;
};

/// Answers every module message box that appears while it lives and records what each showed.
/// The default answer is Escape; `answer` may click a button instead.
class MsgBoxAnswerer {
public:
    using Answer = std::function<void(TMsgBoxEx&)>;
    explicit MsgBoxAnswerer(Answer answer = {}) : m_answer(std::move(answer)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(5);
    }

    static void PressEscape(TMsgBoxEx& box) { QTest::keyClick(&box, Qt::Key_Escape); }
    static Answer ClickButton(std::size_t index) {
        return [index](TMsgBoxEx& box) {
            ASSERT_LT(index, box.Buttons().size());
            QTest::mouseClick(box.Buttons()[index], Qt::LeftButton);
        };
    }

    std::vector<SeenBox> seen;

private:
    void Poll() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<TMsgBoxEx*>(widget);
            if (!box || !box->isVisible())
                continue;
            seen.push_back(Describe(*box));
            if (m_answer)
                m_answer(*box);
            if (box->isVisible())
                PressEscape(*box); // never leave a test blocked
        }
    }

    static SeenBox Describe(const TMsgBoxEx& box) {
        SeenBox s;
        s.style = box.Style();
        s.iconGroup = box.IconGroup();
        s.text = box.Text();
        s.detail = box.Detail();
        s.caption = box.windowTitle().toStdString();
        s.copyText = box.CopyText();
        for (const QPushButton* button : box.Buttons())
            s.buttons.push_back(button->text().toStdString());
        s.size = box.size();
        s.memoVisible = box.DetailMemo()->isVisible();
        return s;
    }

    Answer m_answer;
    QTimer m_timer;
};

} // namespace vx::test
