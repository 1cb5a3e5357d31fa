/*
 * Builds and runs the host's modal message box from a MsgBoxPlan: an optional standard icon, a
 * wrapped plain-text label and one push button per planned answer. Show is the entry point; it
 * picks the caption and the owner window, constructs the dialog and calls Ask. Ask runs exec and
 * turns a close without a button into the plan's close answer. Each button ends the dialog with
 * its own answer through done, so the returned integer is whatever the plan gave that button.
 */
#include "ui/HostMessageBox.h"

#include "ui/WidgetHandles.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vx::host {

namespace {
// Icon edge in pixels and the text label's width range; with word wrap on, a long text wraps
// within the maximum width instead of widening the box.
constexpr int IconSize = 32;
constexpr int TextMinWidth = 240;
constexpr int TextMaxWidth = 520;

QStyle::StandardPixmap PixmapOf(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Error:
        return QStyle::SP_MessageBoxCritical;
    case MsgIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case MsgIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    // Information and any other value fall back to the information pixmap; None never reaches
    // here, because the constructor makes no icon label for it.
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

QLabel* MakeIconLabel(MsgIcon icon, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName("msgIcon");
    label->setAlignment(Qt::AlignTop);
    // The icon is taken from the parent's style, so it follows the style the dialog is drawn with.
    const QIcon image = parent->style()->standardIcon(PixmapOf(icon), nullptr, parent);
    label->setPixmap(image.pixmap(IconSize, IconSize));
    return label;
}

QLabel* MakeTextLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName("msgText");
    // Module texts are plain: a "<" in a message must not turn into markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setMinimumWidth(TextMinWidth);
    label->setMaximumWidth(TextMaxWidth);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

HostMessageBox::HostMessageBox(const MsgBoxPlan& plan, const QString& caption, const QString& text,
                               QWidget* owner)
    : QDialog(owner), m_closeAnswer(plan.closeAnswer) {
    setObjectName("HostMessageBox");
    setWindowTitle(caption);
    setModal(true);
    auto* top = new QHBoxLayout;
    if (plan.icon != MsgIcon::None)
        top->addWidget(MakeIconLabel(plan.icon, this));
    // Stretch factor 1 gives the spare width to the text rather than to the icon.
    top->addWidget(MakeTextLabel(text, this), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // SetFixedSize pins the dialog to its layout's size hint, so the box cannot be resized and its
    // size follows the text.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // AddButtons appends its row to the layout made above, so it must run after the QVBoxLayout
    // has been set on the dialog.
    AddButtons(plan);
}

void HostMessageBox::AddButtons(const MsgBoxPlan& plan) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (std::size_t i = 0; i < plan.buttons.size(); ++i) {
        const MsgButton& spec = plan.buttons[i];
        auto* button = new QPushButton(QString::fromStdString(spec.caption), this);
        button->setObjectName(QString("msgButton%1").arg(i));
        // With autoDefault off, moving focus between buttons does not change which one Enter
        // presses; only the chosen default stays the default.
        button->setAutoDefault(false);
        const int answer = spec.answer;
        connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
        row->addWidget(button);
        m_buttons.append(button);
    }
    if (!m_buttons.isEmpty()) {
        // value() returns the first button when plan.defaultButton is out of range, e.g. index 5
        // with only two buttons.
        QPushButton* chosen = m_buttons.value(plan.defaultButton, m_buttons.first());
        chosen->setDefault(true);
        chosen->setFocus();
    }
    // The cast relies on the constructor having installed a QVBoxLayout before calling this.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

int HostMessageBox::Ask() {
    // Every button answers a positive id; Rejected (0) only comes from closing the box.
    const int code = exec();
    return code == QDialog::Rejected ? m_closeAnswer : code;
}

// Prefers the top-level window of the widget behind the handle, then a modal dialog that is
// already up so the box stacks above it, then the active window; the fallback may be null, which
// leaves the box without a parent.
QWidget* OwnerWindow(VxHandle owner, QWidget* fallback) {
    if (QWidget* widget = WidgetFromHandle(owner))
        return widget->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return fallback;
}

int HostMessageBox::Show(const hostapi::VxMsgInfo& info, const std::string& fallbackCaption,
                         QWidget* fallbackOwner) {
    // An empty caption in the request uses the fallback caption.
    const std::string& caption = info.Caption.empty() ? fallbackCaption : info.Caption;
    HostMessageBox box(PlanMessageBox(info), QString::fromStdString(caption),
                       QString::fromStdString(info.Text), OwnerWindow(info.Owner, fallbackOwner));
    return box.Ask();
}

} // namespace vx::host
