#pragma once
// The host's message box: draws a MsgBoxPlan and answers the id of the pressed button.
// Qt first: moc stumbles over <compare> when a project header brings it in before Qt's own.
#include <QDialog>
#include <QList>

#include "hostapi/Records.h"
#include "ui/MessageBoxRules.h"

class QPushButton;

namespace vx::host {

class HostMessageBox final : public QDialog {
    Q_OBJECT
public:
    HostMessageBox(const MsgBoxPlan& plan, const QString& caption, const QString& text,
                   QWidget* owner);

    /// Runs the box modally; closing it without a button gives the plan's close answer.
    int Ask();
    /// The buttons in the plan's order.
    const QList<QPushButton*>& Buttons() const { return m_buttons; }

    /// The whole request: the caption falls back to `fallbackCaption` (the host's title), the
    /// owner is the live window behind info.Owner, else the active window, else `fallbackOwner`.
    static int Show(const hostapi::VxMsgInfo& info, const std::string& fallbackCaption,
                    QWidget* fallbackOwner);

private:
    void AddButtons(const MsgBoxPlan& plan);

    int m_closeAnswer;
    QList<QPushButton*> m_buttons;
};

/// The window a box for `owner` is parented to (see HostMessageBox::Show).
QWidget* OwnerWindow(VxHandle owner, QWidget* fallback);

} // namespace vx::host
