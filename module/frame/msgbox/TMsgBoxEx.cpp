/*
 * A message box on TVxBaseForm. The setters store the text, detail, caption, style or picture. All
 * of them except SetCaption re-run Relayout, which measures the word-wrapped text with the window
 * font and applies ComputeLayout's result to the window, memo and buttons. A style change rebuilds
 * the buttons and icon before Relayout, because Relayout reads the button count and the icon
 * label's size. The text is painted in PaintExtra, not shown in a label. Execute logs the box's
 * copy text and runs it modally. The ShowMsgBox functions create, fill, execute and delete a box,
 * and Ctrl+C copies either the memo or a summary.
 */
#include "frame/msgbox/TMsgBoxEx.h"

#include "frame/ModuleApplication.h"
#include "frame/TVxApplication.h"
#include "hostapi/Records.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace vx {

namespace mb = vx::msgbox;

namespace {

// Only a title and a close button at a fixed size. The stay-on-top flag is copied from the owner's
// top-level window.
Qt::WindowFlags BoxFlags(const QWidget* owner) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                            Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint;
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// The application groups have no standard message icon, so they use the application's window icon,
// or the desktop icon when there is none.
QIcon GroupIcon(int group) {
    QStyle* style = QApplication::style();
    switch (group) {
    case mb::IconGroup::Error:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case mb::IconGroup::Question:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case mb::IconGroup::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case mb::IconGroup::Information:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    default:
        break;
    }
    const QIcon application = QApplication::windowIcon();
    return application.isNull() ? style->standardIcon(QStyle::SP_DesktopIcon) : application;
}

std::string WithoutLineBreaks(std::string text) {
    // Removes CR and LF so that a caption with several lines becomes one title line.
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

} // namespace

// Parented to the owner's top-level window, so destroying that window destroys the box. The icon
// label and memo must exist before RebuildButtons, UpdateIcon and Relayout read them, and the font
// is applied before Relayout measures with it.
TMsgBoxEx::TMsgBoxEx(QWidget* owner)
    : TVxBaseForm(owner ? owner->window() : nullptr, BoxFlags(owner)) {
    SetSizeGrip(false);
    setWindowTitle(QString::fromStdString(ApplicationTitle()));
    resize(350, 120);
    m_icon = new QLabel(Body());
    m_icon->setObjectName(QStringLiteral("icon"));
    m_icon->setAttribute(Qt::WA_TranslucentBackground);
    m_memo = new QPlainTextEdit(Body());
    m_memo->setObjectName(QStringLiteral("detail"));
    m_memo->setReadOnly(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->hide();
    // Lets the box see the memo's key presses first; see eventFilter.
    m_memo->installEventFilter(this);
    ApplyLibraryFont();
    m_buttonSpecs = mb::ButtonsOf(m_style);
    RebuildButtons();
    UpdateIcon();
    Relayout();
}

TMsgBoxEx::~TMsgBoxEx() = default;

void TMsgBoxEx::SetText(const std::string& text) {
    m_text = text;
    Relayout();
}

void TMsgBoxEx::SetDetail(const std::string& detail) {
    m_detail = detail;
    m_memo->setPlainText(QString::fromStdString(detail));
    Relayout();
}

void TMsgBoxEx::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(WithoutLineBreaks(caption)));
}

void TMsgBoxEx::SetStyle(int style) {
    m_style = style;
    m_buttonSpecs = mb::ButtonsOf(style, m_noButtons);
    RebuildButtons();
    UpdateIcon();
    Relayout();
}

void TMsgBoxEx::SetPicture(const QPixmap& picture) {
    m_picture = picture;
    UpdateIcon();
    Relayout();
}

// Goes through SetStyle so the buttons are recomputed with the new setting.
void TMsgBoxEx::SetNoButtons(bool on) {
    m_noButtons = on;
    SetStyle(m_style);
}

void TMsgBoxEx::RebuildButtons() {
    // The old buttons are deleted before new ones are made from m_buttonSpecs. Each click ends the
    // dialog with its own spec's result.
    for (QPushButton* button : m_buttons)
        delete button;
    m_buttons.clear();
    for (const mb::Button& spec : m_buttonSpecs) {
        auto* button = new QPushButton(QString::fromStdString(spec.caption), Body());
        const int result = spec.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        m_buttons.push_back(button);
    }
    if (m_buttons.empty())
        return;
    // The first button is the default and takes the focus, so Enter picks it.
    m_buttons.front()->setDefault(true);
    m_buttons.front()->setFocus();
}

void TMsgBoxEx::UpdateIcon() {
    // A picture set with SetPicture replaces the group icon. The label takes the pixmap's
    // device-independent size, which Relayout uses as the icon size.
    QPixmap pixmap = m_picture;
    if (pixmap.isNull()) {
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        pixmap = GroupIcon(IconGroup()).pixmap(QSize(size, size));
        // Icons without a large variant come back small; the box wants its full icon size.
        if (!pixmap.isNull() && pixmap.deviceIndependentSize().toSize() != QSize(size, size))
            pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    m_icon->setPixmap(pixmap);
    m_icon->resize(pixmap.deviceIndependentSize().toSize());
}

void TMsgBoxEx::Relayout() {
    const bool hasMemo = !m_detail.empty();
    const int buttonCount = static_cast<int>(m_buttons.size());
    const QSize icon = m_icon->size();
    // Without any screen, a 1024x768 work area is assumed.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize work = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    const QSize maxText = mb::MaxTextArea(work, icon.width(), mb::BandHeight(hasMemo, buttonCount));
    const QRect measured = fontMetrics().boundingRect(
        QRect(QPoint(0, 0), maxText), Qt::TextWordWrap, QString::fromStdString(m_text));
    // The measured size is bounded to the maximum area, because text that cannot wrap can measure
    // wider than the rectangle it was given. The result is kept in m_layout for painting and for
    // the dash count.
    m_layout = mb::ComputeLayout({icon, measured.size().boundedTo(maxText), hasMemo, buttonCount});

    setFixedSize(m_layout.client);
    m_icon->move(m_layout.icon.topLeft());
    m_memo->setVisible(hasMemo);
    if (hasMemo)
        m_memo->setGeometry(m_layout.memo);
    // The index is safe because ComputeLayout placed exactly buttonCount rectangles, and
    // buttonCount is m_buttons.size().
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(m_layout.buttons[i]);
    update();
}

void TMsgBoxEx::CenterOnScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect work = screen->availableGeometry();
    // Centres on the screen's available area using the current size, so it must follow the
    // Relayout that fixes the size.
    move(work.center() - QPoint(width() / 2, height() / 2));
}

std::string TMsgBoxEx::CopyText() const {
    mb::CopyParts parts;
    parts.caption = windowTitle().toStdString();
    parts.text = m_text;
    parts.detail = m_detail;
    parts.createdAt = CreatedAtText();
    for (const mb::Button& button : m_buttonSpecs)
        parts.buttonCaptions.push_back(button.caption);
    // Dividing the laid-out text width by the width of one "-" makes the separator lines about as
    // wide as the text.
    const int dashes =
        mb::DashCount(m_layout.text.width(), fontMetrics().horizontalAdvance(QLatin1Char('-')));
    return mb::CopyText(parts, dashes);
}

void TMsgBoxEx::CopyToClipboard() {
    QApplication::beep();
    // Only a visible memo that has the focus gives its own full text; otherwise the whole summary
    // is copied.
    const bool fromMemo = m_memo->isVisible() && focusWidget() == m_memo;
    QGuiApplication::clipboard()->setText(fromMemo ? m_memo->toPlainText()
                                                   : QString::fromStdString(CopyText()));
}

int TMsgBoxEx::Execute() {
    // Lays out again so that CopyText's dash count in the log entry comes from the current text.
    Relayout();
    if (TVxApplication* bridge = AppBridgePtr()) {
        try {
            bridge->WriteLog(7, "消息窗口", CopyText(), "对话框");
        } catch (const std::exception&) {
            // The box matters more than its log entry.
        }
    }
    const int result = exec();
    // A plain reject, such as the close button, returns Rejected (0), which is reported as Cancel.
    return result == QDialog::Rejected ? vx::hostapi::MsgResult::Cancel : result;
}

void TMsgBoxEx::keyPressEvent(QKeyEvent* event) {
    // Escape ends the dialog with Cancel directly, not through QDialog's own Escape handling.
    if (event->key() == Qt::Key_Escape) {
        done(vx::hostapi::MsgResult::Cancel);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        return;
    }
    TVxBaseForm::keyPressEvent(event);
}

bool TMsgBoxEx::eventFilter(QObject* watched, QEvent* event) {
    // The box sees Ctrl+C before the memo does, so the memo copies all of its text.
    if (watched == m_memo && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        // Returning true consumes the key press, so the memo's own copy of its selection never
        // runs.
        return true;
    }
    return TVxBaseForm::eventFilter(watched, event);
}

void TMsgBoxEx::showEvent(QShowEvent* event) {
    // Lays out again for the screen the box is being shown on, then centres it there.
    Relayout();
    CenterOnScreen();
    TVxBaseForm::showEvent(event);
    if (!m_buttons.empty())
        m_buttons.front()->setFocus();
    QApplication::beep();
}

void TMsgBoxEx::PaintExtra(QPainter& painter) {
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    // The same word-wrap flag as in the measurement in Relayout, so the drawn lines fit the
    // rectangle.
    painter.drawText(m_layout.text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(m_text));
}

// The module's title comes first, then the application's display name. The result is empty when
// there is no application object.
std::string ApplicationTitle() {
    const std::string& title = ModuleApplication::Instance().Title();
    if (!title.empty())
        return title;
    return qApp ? QGuiApplication::applicationDisplayName().toStdString() : std::string();
}

int ShowMsgBoxOwned(QWidget* owner, const std::string& text, const std::string& detail,
                    const std::string& caption, const QPixmap& picture, int style) {
    // With no owner given, the active window owns the box; it may also be null.
    if (!owner)
        owner = QApplication::activeWindow();
    // On the heap: an owner closed while the box runs takes the box with it.
    QPointer<TMsgBoxEx> box = new TMsgBoxEx(owner);
    box->SetText(text);
    box->SetDetail(detail);
    box->SetCaption(caption);
    box->SetStyle(style);
    // A null picture is skipped, so the group icon of the style stays.
    if (!picture.isNull())
        box->SetPicture(picture);
    const int result = box->Execute();
    // If the owner closed during Execute, the QPointer is null by now and deleting null does
    // nothing.
    delete box.data();
    return result;
}

int ShowMsgBox(const std::string& text, const std::string& detail, const std::string& caption,
               const QPixmap& picture, int style) {
    return ShowMsgBoxOwned(nullptr, text, detail, caption, picture, style);
}

int ShowMsgBox(const std::string& text, const std::string& detail, const std::string& caption,
               int style) {
    return ShowMsgBox(text, detail, caption, QPixmap(), style);
}

// All the overloads end in ShowMsgBoxOwned with no owner, an empty picture and an empty detail
// when not given.
int ShowMsgBox(const std::string& text, const std::string& caption, int style) {
    return ShowMsgBox(text, std::string(), caption, QPixmap(), style);
}

int ShowAppMsgBox(const std::string& text, int style) {
    return ShowMsgBox(text, ApplicationTitle(), style);
}

} // namespace vx
