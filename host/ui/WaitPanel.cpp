/*
 * Drives the wait panel, which shows either a busy state (text plus an endless bar) or the
 * lost-connection notice (text plus a close button). Both states go through Present, which sizes
 * and centres the panel over its parent's window, shows it and lets it paint at once. The busy
 * cursor follows the busy state, and m_cursorSet keeps this panel to one override-cursor entry at
 * a time.
 */
#include "ui/WaitPanel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vx::host {

namespace {
constexpr int PanelWidth = 320;
}

WaitPanel::WaitPanel(QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint), m_text(new QLabel(this)),
      m_bar(new QProgressBar(this)), m_close(new QPushButton("确定", this)) {
    setObjectName("WaitPanel");
    setFrameShape(QFrame::Box);
    // Showing the panel does not take focus from the window the module is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedWidth(PanelWidth);
    m_text->setObjectName("waitText");
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_bar->setRange(0, 0); // a busy bar: no known end
    m_bar->setTextVisible(false);
    m_close->setObjectName("waitClose");
    m_close->hide();
    // Closing the notice goes through HideBusy, so the busy flag and cursor are reset the same way
    // as after a busy phase.
    connect(m_close, &QPushButton::clicked, this, &WaitPanel::HideBusy);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_close);
    layout->addLayout(row);
}

// Drops the cursor this panel pushed, so a panel deleted while busy does not leave the busy cursor
// behind.
WaitPanel::~WaitPanel() {
    SetBusyCursor(false);
}

QString WaitPanel::ConnectionLostText() {
    return "数据库连接已断开";
}

QString WaitPanel::Text() const {
    return m_text->text();
}

void WaitPanel::ShowBusy(const QString& text) {
    m_text->setText(text);
    m_bar->show();
    m_close->hide();
    m_busy = true;
    SetBusyCursor(true);
    Present();
}

void WaitPanel::HideBusy() {
    m_busy = false;
    SetBusyCursor(false);
    hide();
}

void WaitPanel::ShowConnectionLost() {
    m_text->setText(ConnectionLostText());
    m_bar->hide();
    m_close->show();
    m_busy = false;
    SetBusyCursor(false);
    Present();
}

// Qt stacks override cursors and each set needs one restore. Repeated ShowBusy calls push once,
// and HideBusy after ShowConnectionLost restores nothing.
void WaitPanel::SetBusyCursor(bool on) {
    if (on == m_cursorSet)
        return;
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    m_cursorSet = on;
}

void WaitPanel::PlaceOverParent() {
    // Resizing first makes rect() match the current text's wrapped height before centring.
    adjustSize();
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area = over ? over->frameGeometry() : QRect();
    // With no parent window, or one without valid geometry, the primary screen's free area is used
    // instead.
    if (!area.isValid() && QGuiApplication::primaryScreen())
        area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect box = rect();
    // A 320-wide panel over a window spanning x 100 to 899 is centred at x 499, so its left edge
    // lands at 340.
    box.moveCenter(area.center());
    move(box.topLeft());
}

void WaitPanel::Present() {
    PlaceOverParent();
    show();
    raise();
    // The module runs its long work on this thread: let the panel paint now, but deliver no
    // clicks or keys into windows that are in the middle of an operation.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace vx::host
