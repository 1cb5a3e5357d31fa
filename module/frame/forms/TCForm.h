#pragma once
// An ordinary module window. When the host runs module windows embedded (window mode 1) it
// places itself into the host's client area on its first show: a QMdiArea gets it as a
// maximised sub-window (borderless when the host hides borders), a plain widget takes it into
// its layout. It tells the host when it is shown (0), activated (1) and closed (2).
#include "frame/forms/TVxForm.h"

#include <QPointer>

#include <functional>

class QMdiArea;
class QMdiSubWindow;

namespace vx {

class TCForm : public TVxForm {
    Q_OBJECT
public:
    /// System command: re-apply the host's border setting.
    static constexpr int ScApplyBorder = 3024;

    explicit TCForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TCForm() override;

    /// True once the window lives inside the host's client area.
    bool Embedded() const { return m_embedded; }
    /// The sub-window holding it when the client area is a QMdiArea.
    QMdiSubWindow* SubWindow() const;
    /// The parent the window had before it was embedded.
    QWidget* PreviousParent() const { return m_previousParent; }

    /// With the host's border shown: sizeable border, maximised; otherwise no border.
    void ApplyBorder();
    void SystemCommand(int command) override;

    void setVisible(bool visible) override;

protected:
    void FrameClosed(bool modal) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool EmbedIntoHost();
    void EmbedIntoMdiArea(QMdiArea& area);
    void EmbedIntoWidget(QWidget& client);
    void NotifyHost(int kind) const;
    void NotifyShownOnce();
    void OnSubWindowActivated(QMdiSubWindow* window);

    QPointer<QWidget> m_previousParent;
    QPointer<QMdiSubWindow> m_subWindow;
    bool m_embedChecked = false;
    bool m_embedded = false;
    bool m_shownNotified = false;
};

/// The host's window mode as the extension object read it: 1 embedded, 2 the host runs windows
/// modally; 0 when there is no extension object.
int HostWindowMode();
/// Where HostWindowMode reads the mode: the module's entry points it at its extension object.
/// Without a source the mode is 0.
void SetWindowModeSource(std::function<int()> source);

} // namespace vx
