#pragma once
// The frame of a clerk's window: its logic's answers to the clerk (message boxes the window
// owns, focus moves), tool-bar commands that run inside the frame's guard, and a refresh of
// what the window shows after every command, whatever its outcome.
#include "frame/forms/TCForm.h"
#include "windows/common/ClerkContext.h"

#include <functional>
#include <string>

class QAction;
class QBoxLayout;
class QLineEdit;
class QPushButton;

namespace vx::windows {

/// The answers of a window `owner` that is no clerk's form of its own (an editor dialog):
/// questions titled `caption`, information, `focus`, the owner's guard; no warnings.
ClerkUi OwnedClerkUi(QWidget& owner, std::string caption,
                     std::function<void(const std::string&)> focus);

class ClerkForm : public TCForm {
    Q_OBJECT
public:
    /// `caption` titles the window and its questions and warnings.
    ClerkForm(QWidget* parent, std::string caption);

    /// Shows what the window's logic holds.
    virtual void RefreshView() = 0;

protected:
    /// The window's own answers: boxes owned by the window, focus through FocusControl.
    ClerkUi DefaultUi();
    /// `ui`'s set answers over the window's own (tests replace some of them).
    ClerkUi MergedUi(ClerkUi ui);
    /// `from` replaces `into` when it is set: one answer of a test over the window's own.
    template <class Function> static void TakeIfSet(Function& into, Function& from) {
        if (from)
            into = std::move(from);
    }
    /// Puts the focus on a control the logic names ("cvg_Insure.IAA01", …).
    virtual void FocusControl(const std::string& control) = 0;
    /// Takes what the clerk typed outside the logic's tables (dates, boxes) before a command.
    virtual void TakeInput() {}

    /// A command on `bar` (a tool bar or menu) that runs `handler` through Run.
    QAction* AddCommand(QWidget* bar, const char* name, const char* caption,
                        std::function<void()> handler);
    /// As AddCommand; the command stays disabled until `handler` ends.
    QAction* AddExclusiveCommand(QWidget* bar, const char* name, const char* caption,
                                 std::function<void()> handler);
    /// A search line `name` added to `row`, its hint as placeholder and tip.
    QLineEdit* AddSearchBox(QBoxLayout& row, const char* name, const char* hint);
    /// A button `name` added to `row` that runs `search` through Run; with `onEnter`, Enter in
    /// `box` presses it.
    QPushButton* AddSearchButton(QBoxLayout& row, QLineEdit& box, const char* name,
                                 const char* caption, std::function<void()> search, bool onEnter);
    /// TakeInput, `operation`, then RefreshView even when the operation fails.
    void Run(const std::function<void()>& operation);

private:
    QAction* NewAction(QWidget* bar, const char* name, const char* caption);

    const std::string m_caption;
};

} // namespace vx::windows
