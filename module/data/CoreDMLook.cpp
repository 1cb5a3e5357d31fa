/*
 * Holds the module's one shared look, created on first use through CoreLook(). It keeps a table of
 * grid colours, the edit and hint fonts, the look-and-feel kind, the edit button style, the colour
 * scheme and two icon lists. When a host is bound, ApplyHostLook pulls the host's config and font
 * settings into this state. Changing the look-and-feel recolours the Group style, so what
 * Style(Group) returns depends on whether ApplyHostLook or SetEditButtonStyle has run before it.
 */
#include "data/CoreDMLook.h"

#include "frame/TVxApplication.h"
#include "frame/TVxRes.h"

#include <QApplication>
#include <QFontDatabase>
#include <QToolTip>

#include <memory>

namespace vx {

namespace {

// The text colour defaults to black, so most entries below only need their background.
GridStyle Rgb(int r, int g, int b, QColor text = Qt::black) {
    return {QColor(r, g, b), text};
}

// A size of zero or less keeps the font's default point size; styles follow VxFontInfo: 1 italic,
// 2 bold, 3 both, anything else regular.
QFont FontWithStyle(const std::string& name, int size, int style) {
    QFont font(QString::fromStdString(name));
    if (size > 0)
        font.setPointSize(size);
    font.setItalic(style == 1 || style == 3);
    font.setBold(style == 2 || style == 3);
    return font;
}

// Created on the first CoreLook() call and kept until static destruction.
std::unique_ptr<CoreDMLook> g_look;

} // namespace

CoreDMLook& CoreLook() {
    if (!g_look)
        g_look = std::make_unique<CoreDMLook>();
    return *g_look;
}

// The order of this list must match GridStyleName, because Style() indexes it by the enumerator's
// value; an enumerator without an entry makes at() throw std::out_of_range.
CoreDMLook::CoreDMLook() {
    m_styles = {
        Rgb(255, 255, 255),                        // Content
        Rgb(248, 248, 255),                        // ContentEven
        Rgb(211, 225, 235),                        // ContentOdd
        Rgb(0, 107, 111),                          // Footer
        Rgb(176, 196, 222),                        // Group
        Rgb(5, 96, 139, QColor(255, 248, 220)),    // GroupByBox
        Rgb(0, 206, 209),                          // Header
        {QColor(Qt::darkBlue), QColor(Qt::white)}, // Inactive (navy)
        Rgb(0, 206, 209),                          // Indicator
        {QColor(Qt::white), QColor(Qt::blue)},     // Preview
        {QColor(Qt::darkBlue), QColor(Qt::white)}, // Selection (navy)
        {QColor(), QColor(Qt::red)},               // MustInput
        {QColor(192, 220, 192), QColor()},         // MoneyBackground (money green)
    };
}

const GridStyle& CoreDMLook::Style(GridStyleName name) const {
    return m_styles.at(static_cast<std::size_t>(name));
}

// The host's font is used only when a host is bound and its UseFont flag is set; otherwise the
// system general font, or a default QFont when no QApplication exists yet.
QFont CoreDMLook::HostFont() {
    TVxApplication* bridge = AppBridgePtr();
    if (bridge && bridge->HostBound()) {
        const vx::hostapi::VxFontInfo info = bridge->GetFontInfo();
        if (info.UseFont)
            return FontWithStyle(info.FontName, info.FontSize, info.FontStyle);
    }
    return qApp ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont();
}

void CoreDMLook::SetEditFonts(bool useHostFont, const std::string& fontName,
                              const QFont& systemFont, int fontStyle, int fontSize) {
    // The hint caption font is a bold copy of the edit font, capped at 16 points, so a 20-point
    // edit font gives a 16-point hint; a pixel-sized font reports -1 and is left uncapped.
    m_editFont = useHostFont ? FontWithStyle(fontName, fontSize, fontStyle) : systemFont;
    m_hintCaptionFont = m_editFont;
    m_hintCaptionFont.setBold(true);
    if (m_hintCaptionFont.pointSize() > 16)
        m_hintCaptionFont.setPointSize(16);
}

void CoreDMLook::ApplyHostLook() {
    // Tooltips get the font even without a bound host, because HostFont falls back to the system
    // font.
    if (qApp)
        QToolTip::setFont(HostFont());
    TVxApplication* bridge = AppBridgePtr();
    if (!bridge || !bridge->HostBound())
        return;
    const vx::hostapi::VxConfigInfo config = bridge->GetConfigInfo();
    // UIStyle values 0 to 3 map straight onto LookAndFeelKind; any other value keeps the current
    // kind.
    if (config.UIStyle >= 0 && config.UIStyle <= 3)
        SetLookAndFeel(static_cast<LookAndFeelKind>(config.UIStyle));
    // The colour scheme is taken only under the office look and for values below 5; it recolours
    // the Group style again.
    if (m_lookAndFeel == LookAndFeelKind::Office2003 && config.ColorScheme < 5) {
        m_colorScheme = config.ColorScheme;
        m_colorSchemeOn = config.UseColorScheme != 0;
        RecolourGroupStyle();
    }
}

void CoreDMLook::SetEditButtonStyle(int index) {
    ApplyHostLook();
    // ApplyHostLook runs first even when the index is out of range, in which case the previous
    // button style stays.
    if (index >= 0 && index <= 3)
        m_editButtonStyle = index;
}

void CoreDMLook::SetLookAndFeel(LookAndFeelKind kind) {
    // Setting the same kind returns early, so the Group colour is not recomputed.
    if (kind == m_lookAndFeel)
        return;
    m_lookAndFeel = kind;
    RecolourGroupStyle();
}

void CoreDMLook::RecolourGroupStyle() {
    // The group band follows the look: the office look keeps its own blue.
    GridStyle& group = m_styles[static_cast<std::size_t>(GridStyleName::Group)];
    // The office colour matches the constructor's Group entry; every other kind gets a grey.
    group.background = m_lookAndFeel == LookAndFeelKind::Office2003 ? QColor(176, 196, 222)
                                                                    : QColor(212, 208, 200);
}

void CoreDMLook::LogFormats(const std::string& label) const {
    TVxApplication* bridge = AppBridgePtr();
    // Without a bridge nothing is logged.
    if (!bridge)
        return;
    const std::string text = "CurrencyString:\r\n"
                             "CurrencyDecimals:6\r\n"
                             "DateSeparator:-\r\n"
                             "TimeSeparator::\r\n"
                             "LongDateFormat:YYYY-MM-DD HH:NN:SS\r\n"
                             "ShortDateFormat:YYYY-MM-DD\r\n"
                             "LongTimeFormat:HH:NN:SS\r\n"
                             "ShortTimeFormat:HH:NN\r\n"
                             "ThousandSeparator:\r\n"
                             "DecimalSeparator:.\r\n"
                             "UseProcessFormats:True";
    // Logged at level 0 under source "CoreDm", titled with the label.
    bridge->WriteLog(0, "CoreDm", text, "(" + label + ")系统环境变量");
}

void CoreDMLook::FixFormats() {
    // The module formats by its own fixed rules; the log keeps the environment for support.
    LogFormats("系统");
    // Both entries carry the same fixed text and differ only in their label.
    LogFormats("修正后");
}

void CoreDMLook::LoadImages() {
    // Only the 16-pixel list is checked, so if it came out empty the next call tries to fill both
    // lists again.
    if (!m_imgList16.empty())
        return;
    TVxRes* res = VxRes();
    if (!res || !qApp)
        return;
    for (const QPixmap& p : res->FillImageList(TVxRes::ImageListNumbers(), 0, 16))
        m_imgList16.emplace_back(p);
    for (const QPixmap& p : res->FillImageList(TVxRes::ImageListNumbers(), 0, 24))
        m_imgList24.emplace_back(p);
}

} // namespace vx
