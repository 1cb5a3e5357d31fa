/*
 * Base dialog of module windows. It is a zero-margin vertical layout: a stretching body above a
 * footer that stays hidden while its height is 0, with a painted gradient for the Office2003 look
 * and a footer separator. Construction ends in two steps: the constructor queues
 * EnsureConstructed, which runs the FrameConstructed and AfterConstruction hooks once derived
 * constructors are done, unless the first show runs it earlier. The module look and the edit font
 * are process-wide file statics pushed to every open form, and hooks are called through Guard.
 */
#include "frame/forms/TVxBaseForm.h"

#include "frame/ActionGuard.h"
#include "frame/TVxApplication.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string_view>

namespace vx {

namespace {

// Process-wide and read by every form while painting; it changes only through SetModuleLook.
VxLook g_moduleLook = VxLook::Standard;
// Empty until SetEditFont runs; until then edit controls keep their inherited font.
std::optional<QFont> g_editFont;

bool IsEditControl(const QWidget& widget) {
    return qobject_cast<const QLineEdit*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget) ||
           qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QTextEdit*>(&widget) ||
           qobject_cast<const QPlainTextEdit*>(&widget);
}

/// Every open base window of the process.
template <class Action> void ForEachOpenForm(Action action) {
    // Without an application object there are no widgets, so calls made before one exists do
    // nothing.
    if (!qApp)
        return;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* form = qobject_cast<TVxBaseForm*>(widget))
            action(*form);
}

// FontStyle gives italic as 1 and bold as 2, with 3 for both. An empty name or a size of 0 or less
// keeps the base font's value, so {"", 0, 2} only makes the font bold.
QFont FontFromHost(const vx::hostapi::VxFontInfo& info, QFont font) {
    if (!info.FontName.empty())
        font.setFamily(QString::fromStdString(info.FontName));
    if (info.FontSize > 0)
        font.setPointSize(info.FontSize);
    font.setItalic(info.FontStyle == 1 || info.FontStyle == 3);
    font.setBold(info.FontStyle == 2 || info.FontStyle == 3);
    return font;
}

// Qt's font for the QMessageBox class, used when the host says not to use its own font.
QFont SystemMessageFont() {
    return QApplication::font("QMessageBox");
}

void PaintOffice2003Gradient(QPainter& painter, const QRect& area) {
    if (area.isEmpty())
        return;
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0.0, QColor(221, 236, 254));
    gradient.setColorAt(1.0, QColor(129, 169, 226));
    painter.fillRect(area, gradient);
}

} // namespace

// Strips the namespace only for a class directly in vx: "vx::TDForm" gives "TDForm", while
// "vx::ui::Grid" and "QDialog" come back whole.
std::string DocumentedClassName(const QObject& object) {
    constexpr std::string_view own = "vx::";
    const std::string_view name = object.metaObject()->className();
    if (name.starts_with(own) && name.find("::", own.size()) == std::string_view::npos)
        return std::string(name.substr(own.size()));
    return std::string(name);
}

TVxBaseForm::TVxBaseForm(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_createdAt(QDateTime::currentDateTime()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("footer"));
    // The footer starts hidden at height 0; SetFooterHeight shows it once a positive height is
    // set.
    m_footer->setFixedHeight(0);
    m_footer->hide();
    layout->addWidget(m_body, 1);
    layout->addWidget(m_footer);
    // Applies m_sizeGrip's initial value directly, since SetSizeGrip skips calls that leave the
    // value unchanged.
    setSizeGripEnabled(m_sizeGrip);
    // Runs before derived constructors, so the widgets they add inherit the host font from the
    // form.
    ApplyHostFont();
    // The derived constructors have finished when this runs (or the first show ran it earlier).
    QMetaObject::invokeMethod(
        this, [this] { EnsureConstructed(); }, Qt::QueuedConnection);
}

TVxBaseForm::~TVxBaseForm() = default;

std::string TVxBaseForm::CreatedAtText() const {
    return m_createdAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

void TVxBaseForm::EnsureConstructed() {
    if (m_constructed)
        return;
    // Set before the hooks run, so the queued call and the first show cannot both run them, even
    // if a hook throws.
    m_constructed = true;
    Guard([this] {
        FrameConstructed();
        AfterConstruction();
    });
    // Runs after the hooks, so edit controls they created also get the edit font.
    ApplyEditFont();
}

void TVxBaseForm::SetFooterHeight(int height) {
    // Negative heights clamp to 0: -5 gives 0 and hides the footer, while 42 shows it at 42
    // pixels.
    height = std::max(height, 0);
    if (height == m_footerHeight)
        return;
    m_footerHeight = height;
    m_footer->setFixedHeight(height);
    m_footer->setVisible(height > 0);
    // Repaints because the gradient and separator are drawn from this height.
    update();
}

void TVxBaseForm::SetFooterMargin(int margin) {
    if (margin == m_footerMargin)
        return;
    m_footerMargin = margin;
    update();
}

void TVxBaseForm::SetFooterGradient(bool on) {
    if (on == m_footerGradient)
        return;
    m_footerGradient = on;
    update();
}

void TVxBaseForm::SetFooterLine(bool on) {
    if (on == m_footerLine)
        return;
    m_footerLine = on;
    update();
}

void TVxBaseForm::SetGradientBackground(bool on) {
    if (on == m_gradientBackground)
        return;
    m_gradientBackground = on;
    update();
}

void TVxBaseForm::SetSizeGrip(bool on) {
    if (on == m_sizeGrip)
        return;
    m_sizeGrip = on;
    setSizeGripEnabled(on);
    update();
}

void TVxBaseForm::ApplyHostFont() {
    TVxApplication* bridge = AppBridgePtr();
    if (!bridge || !bridge->HostBound())
        return;
    try {
        const vx::hostapi::VxFontInfo info = bridge->GetFontInfo();
        // With UseFont off the window takes the system message font, not the host's name and size.
        setFont(info.UseFont ? FontFromHost(info, font()) : SystemMessageFont());
    } catch (const std::exception&) {
        // A host that cannot tell its font leaves the window with Qt's.
    }
}

// Without a bound host the window takes the application font. FontChanged waits until construction
// is done.
void TVxBaseForm::ApplyLibraryFont() {
    TVxApplication* bridge = AppBridgePtr();
    if (bridge && bridge->HostBound())
        ApplyHostFont();
    else
        setFont(QApplication::font());
    if (m_constructed)
        Guard([this] { FontChanged(); });
}

VxLook TVxBaseForm::ModuleLook() {
    return g_moduleLook;
}

void TVxBaseForm::SetModuleLook(VxLook look) {
    if (look == g_moduleLook)
        return;
    g_moduleLook = look;
    // Calls LookAndFeelChanged through each form's own Guard; setting the current look again
    // notifies nobody.
    ForEachOpenForm([](TVxBaseForm& form) { form.Guard([&form] { form.LookAndFeelChanged(); }); });
}

void TVxBaseForm::SetEditFont(const QFont& font) {
    // Unlike the look, the edit font is re-applied even when it is unchanged.
    g_editFont = font;
    ForEachOpenForm([](TVxBaseForm& form) { form.ApplyEditFont(); });
}

void TVxBaseForm::ApplyEditFont() {
    if (!g_editFont)
        return;
    // findChildren is recursive, so controls nested in the body and footer are covered.
    for (QWidget* child : findChildren<QWidget*>()) {
        // A combo box's own line edit follows its box.
        if (IsEditControl(*child) && !qobject_cast<QComboBox*>(child->parentWidget()))
            child->setFont(*g_editFont);
    }
}

void TVxBaseForm::Guard(const std::function<void()>& action) {
    vx::RunGuarded(this, action);
}

void TVxBaseForm::HandleActivated() {
    Guard([this] {
        // FirstActivate runs once per form, before the first Activated.
        if (!m_firstActivateDone) {
            m_firstActivateDone = true;
            FirstActivate();
        }
        Activated();
    });
}

void TVxBaseForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show before the queued call has run completes construction here, so FirstShow always sees
    // a constructed form.
    EnsureConstructed();
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;
    Guard([this] { FirstShow(); });
}

void TVxBaseForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        // With m_fontSync set, the form's new font is copied to its tool bars and menu bars.
        if (m_fontSync)
            SyncBarFonts();
        if (m_constructed)
            Guard([this] { FontChanged(); });
        break;
    case QEvent::ActivationChange:
        // Embedded windows are told by their container; the host's activation is not theirs.
        if (isWindow() && isActiveWindow())
            HandleActivated();
        break;
    default:
        break;
    }
}

void TVxBaseForm::SyncBarFonts() {
    for (QToolBar* bar : findChildren<QToolBar*>())
        bar->setFont(font());
    for (QMenuBar* bar : findChildren<QMenuBar*>())
        bar->setFont(font());
}

void TVxBaseForm::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // No message box from inside painting: it would repaint and fail again.
    try {
        QPainter painter(this);
        PaintBackground(painter);
        PaintFooterLine(painter);
        PaintExtra(painter);
    } catch (const std::exception& e) {
        // Failures go to Qt's warning log under the short class name.
        qWarning("%s: %s", DocumentedClassName(*this).c_str(), e.what());
    } catch (...) {
        qWarning("%s: painting failed", DocumentedClassName(*this).c_str());
    }
}

void TVxBaseForm::PaintBackground(QPainter& painter) {
    if (!m_gradientBackground || g_moduleLook != VxLook::Office2003)
        return;
    QRect body = rect();
    // With the footer gradient the body stops above the footer. For a form 300 pixels high with a
    // 42-pixel footer, the body covers rows 0 to 257 and the footer gradient rows 258 to 299.
    if (m_footerGradient)
        body.setBottom(body.bottom() - m_footerHeight);
    PaintOffice2003Gradient(painter, body);
    if (m_footerGradient && m_footerHeight > 0)
        PaintOffice2003Gradient(painter,
                                QRect(0, height() - m_footerHeight, width(), m_footerHeight));
}

void TVxBaseForm::PaintFooterLine(QPainter& painter) {
    if (!m_footerLine || m_footerHeight <= 0)
        return;
    const int top = height() - m_footerHeight;
    // Office2003 draws the separator edge to edge. Other looks inset both ends by m_footerMargin:
    // 8 on a 400-wide form gives x from 8 to 391.
    const int inset = g_moduleLook == VxLook::Office2003 ? 0 : m_footerMargin;
    const int left = inset;
    const int right = width() - 1 - inset;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(left, top, right, top);
    // UltraFlat and Office2003 stop at the single line.
    if (g_moduleLook == VxLook::UltraFlat || g_moduleLook == VxLook::Office2003)
        return;
    // The other looks draw it as a flat, etched border: a light line under the dark one.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(left, top + 1, right, top + 1);
}

} // namespace vx
