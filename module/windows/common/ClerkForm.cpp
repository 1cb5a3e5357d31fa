/*
 * Gives every clerk's window the same frame. Message boxes are owned by the window, and a test's
 * answers replace the window's own one by one. Tool-bar and search commands all go through Run,
 * which takes the clerk's typed input first and refreshes the view afterwards, even when the
 * command throws.
 */
#include "windows/common/ClerkForm.h"

#include "frame/ActionGuard.h"
#include "frame/msgbox/TMsgBoxEx.h"
#include "hostapi/Records.h"

#include <QAction>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace vx::windows {

ClerkForm::ClerkForm(QWidget* parent, std::string caption)
    : TCForm(parent), m_caption(std::move(caption)) {
    setWindowTitle(QString::fromStdString(m_caption));
}

// `owner` is held by reference, so it must outlive the returned answers. The caption is copied
// into the question.
ClerkUi OwnedClerkUi(QWidget& owner, std::string caption,
                     std::function<void(const std::string&)> focus) {
    ClerkUi ui;
    ui.confirm = [&owner, caption](const std::string& text) {
        // Only an answer of Yes counts as true. Closing the box any other way counts as No.
        return ShowMsgBoxOwned(&owner, text, {}, caption, {},
                               hostapi::MsgStyle::Question | hostapi::MsgStyle::YesNo) ==
               hostapi::MsgResult::Yes;
    };
    ui.inform = [&owner](const std::string& text, const std::string& title) {
        ShowMsgBoxOwned(&owner, text, {}, title, {}, hostapi::MsgStyle::Information);
    };
    ui.focus = std::move(focus);
    ui.guard = [&owner](const std::function<void()>& handler) { RunGuarded(&owner, handler); };
    return ui;
}

// The lambdas capture `this`, so the answers are valid only while the window lives. Warnings are
// added here because OwnedClerkUi has none.
ClerkUi ClerkForm::DefaultUi() {
    ClerkUi ui = OwnedClerkUi(*this, m_caption,
                              [this](const std::string& control) { FocusControl(control); });
    ui.warn = [this](const std::string& text) {
        ShowMsgBoxOwned(this, text, {}, m_caption, {}, hostapi::MsgStyle::Warning);
    };
    return ui;
}

// Each set answer is moved out of the `ui` copy. Unset ones leave the window's default in place.
ClerkUi ClerkForm::MergedUi(ClerkUi ui) {
    ClerkUi merged = DefaultUi();
    TakeIfSet(merged.confirm, ui.confirm);
    TakeIfSet(merged.inform, ui.inform);
    TakeIfSet(merged.warn, ui.warn);
    TakeIfSet(merged.focus, ui.focus);
    TakeIfSet(merged.guard, ui.guard);
    return merged;
}

QAction* ClerkForm::NewAction(QWidget* bar, const char* name, const char* caption) {
    // The window is the action's parent and so owns it. The object name lets the action be found
    // by name.
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(name);
    bar->addAction(action);
    return action;
}

QAction* ClerkForm::AddCommand(QWidget* bar, const char* name, const char* caption,
                               std::function<void()> handler) {
    QAction* action = NewAction(bar, name, caption);
    ConnectAction(action, this, [this, handler = std::move(handler)] { Run(handler); });
    return action;
}

QAction* ClerkForm::AddExclusiveCommand(QWidget* bar, const char* name, const char* caption,
                                        std::function<void()> handler) {
    QAction* action = NewAction(bar, name, caption);
    ConnectAction(action, this, [this, action, handler = std::move(handler)] {
        // Disabling the action keeps a second trigger from starting the handler while it runs. The
        // destructor re-enables it even when the handler throws.
        action->setEnabled(false);
        struct Enable {
            QAction* action;
            ~Enable() { action->setEnabled(true); }
        } enable{action};
        Run(handler);
    });
    return action;
}

QLineEdit* ClerkForm::AddSearchBox(QBoxLayout& row, const char* name, const char* hint) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setPlaceholderText(QString::fromUtf8(hint));
    box->setToolTip(QString::fromUtf8(hint));
    // A stretch of 1 lets the box take the row's spare width, ahead of the button.
    row.addWidget(box, 1);
    return box;
}

QPushButton* ClerkForm::AddSearchButton(QBoxLayout& row, QLineEdit& box, const char* name,
                                        const char* caption, std::function<void()> search,
                                        bool onEnter) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(name);
    row.addWidget(button);
    // The button and the Enter key share one handler, so both go through Run.
    auto press = [this, search = std::move(search)] { Run(search); };
    ConnectButton(button, this, press);
    if (onEnter)
        ConnectGuarded(&box, &QLineEdit::returnPressed, this, press);
    return button;
}

void ClerkForm::Run(const std::function<void()>& operation) {
    // The refresh runs in the destructor, so RefreshView also follows a failure in TakeInput or in
    // the operation.
    struct Refresh {
        ClerkForm* window;
        ~Refresh() { window->RefreshView(); }
    } refresh{this};
    TakeInput();
    operation();
}

} // namespace vx::windows
