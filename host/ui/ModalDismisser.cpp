/*
 * Polls every 100 ms for the active modal widget. It cancels that widget on the second poll in a
 * row that finds the same visible one, calling the callback first. Dialogs are rejected; other
 * widgets are closed.
 */
#include "ui/ModalDismisser.h"

#include <QApplication>
#include <QDialog>

namespace vx::host {

namespace {
constexpr int PollMs = 100;
}

ModalDismisser::ModalDismisser(std::function<void(QWidget&)> seen, bool onlyFirst)
    : m_seen(std::move(seen)), m_onlyFirst(onlyFirst) {
    connect(&m_timer, &QTimer::timeout, this, &ModalDismisser::Poll);
    m_timer.start(PollMs);
}

void ModalDismisser::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // Losing the modal widget, even for one poll, resets the candidate, so a new sighting again
    // needs two polls.
    if (!modal || !modal->isVisible()) {
        m_candidate = nullptr;
        return;
    }
    // The first sighting gives the window a round to lay out and paint.
    if (modal != m_candidate) {
        // m_candidate is a QPointer, so a window deleted before the next poll compares as null
        // instead of dangling.
        m_candidate = modal;
        return;
    }
    m_candidate = nullptr;
    // With onlyFirst the timer stops here, so no later modal window is touched.
    if (m_onlyFirst)
        m_timer.stop();
    ++m_dismissed;
    if (m_seen)
        m_seen(*modal);
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

} // namespace vx::host
