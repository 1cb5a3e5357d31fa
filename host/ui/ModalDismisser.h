#pragma once
// Scripted runs have nobody to answer a modal window: this closes each one (Cancel) once it
// has had a round to paint, after telling the caller about it.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vx::host {

class ModalDismisser final : public QObject {
    Q_OBJECT
public:
    /// `seen` hears of each modal window just before it is cancelled; with `onlyFirst` the
    /// watch ends after the first one.
    explicit ModalDismisser(std::function<void(QWidget&)> seen, bool onlyFirst = false);

    int Dismissed() const { return m_dismissed; }

private:
    void Poll();

    std::function<void(QWidget&)> m_seen;
    bool m_onlyFirst;
    QTimer m_timer;
    QPointer<QWidget> m_candidate;
    int m_dismissed = 0;
};

} // namespace vx::host
