#pragma once
// The wait indicator: a small panel over the host's window with a text and a busy bar, and
// the busy cursor while it shows. It is not modal: the module keeps working on this thread and
// only lets the panel repaint when it updates the text.
#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vx::host {

class WaitPanel final : public QFrame {
    Q_OBJECT
public:
    explicit WaitPanel(QWidget* parent = nullptr);
    ~WaitPanel() override;

    void ShowBusy(const QString& text);
    void HideBusy();
    /// Replaces the busy bar with the lost-connection notice; the clerk closes it.
    void ShowConnectionLost();

    QString Text() const;
    bool IsBusy() const { return m_busy; }
    static QString ConnectionLostText();

private:
    void SetBusyCursor(bool on);
    void PlaceOverParent();
    void Present();

    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_close;
    bool m_busy = false;
    bool m_cursorSet = false;
};

} // namespace vx::host
