/*
 * Turns icon numbers into pixmaps drawn at run time. A constant table gives each number a QStyle
 * standard pixmap, a badge glyph and a colour. LoadIcon finds the entry and prefers the current
 * style's pixmap, centred on an exact square canvas; otherwise it paints a rounded badge with the
 * glyph. FillImageList calls LoadIcon once per requested number, falling back to another number or
 * a transparent square so positions stay aligned. The single TVxRes lives in a file-scope pointer
 * that VxResLifecycle creates on Connected and frees on Disconnecting.
 */
#include "frame/TVxRes.h"

#include "frame/TVxApplication.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <array>
#include <memory>

namespace vx {

namespace {

// SP_CustomBase is not a real standard pixmap. Entries carrying it have no style counterpart,
// FromStyle returns a null pixmap for them, and LoadIcon draws the badge instead.
constexpr QStyle::StandardPixmap NoStandard = QStyle::SP_CustomBase;

/// One icon of the module: a standard pixmap when the style has a fitting one, else a badge
/// with a short glyph in the given colour.
struct IconEntry {
    // FindIcon searches in table order, so if a number appeared twice the first entry would win.
    int number;
    QStyle::StandardPixmap standard;
    // UTF-8 text, drawn white and centred on the badge.
    const char* badge;
    // Written as 0xRRGGBB; QColor::fromRgb ignores the top byte and makes the colour opaque.
    QRgb colour;
};

// In the order of the shared image lists: windows refer to these by position.
constexpr std::array<IconEntry, 31> Icons = {{
    {1116, QStyle::SP_BrowserReload, "刷", 0x2e7d32},          // 0 refresh
    {1100, QStyle::SP_FileIcon, "+", 0x1565c0},                // 1 new
    {1101, QStyle::SP_FileDialogDetailedView, "改", 0x6a1b9a}, // 2 edit
    {1102, QStyle::SP_TrashIcon, "删", 0xc62828},              // 3 delete
    {1105, QStyle::SP_DialogSaveButton, "存", 0x1565c0},       // 4 save
    {1106, QStyle::SP_DialogCancelButton, "消", 0x757575},     // 5 cancel
    {1115, QStyle::SP_FileDialogContentsView, "查", 0x00838f}, // 6 find
    {1113, NoStandard, "印", 0x455a64},                        // 7 print
    {1108, QStyle::SP_DialogOpenButton, "入", 0xef6c00},       // 8 import
    {1107, NoStandard, "出", 0xef6c00},                        // 9 export
    {1109, QStyle::SP_DialogApplyButton, "审", 0x2e7d32},      // 10 approve
    {1110, QStyle::SP_DialogNoButton, "退", 0xc62828},         // 11 reject
    {1112, QStyle::SP_DialogCloseButton, "关", 0x757575},      // 12 close
    {1013, QStyle::SP_DirOpenIcon, "开", 0xf9a825},            // 13 open
    {1118, QStyle::SP_ArrowUp, "上", 0x1565c0},                // 14 move up
    {1117, QStyle::SP_ArrowDown, "下", 0x1565c0},              // 15 move down
    {1128, NoStandard, "载", 0x00695c},                        // 16 download
    {1129, NoStandard, "传", 0x00695c},                        // 17 upload
    {1131, QStyle::SP_DialogOkButton, "对", 0x2e7d32},         // 18 match
    {1130, QStyle::SP_DialogDiscardButton, "解", 0xad1457},    // 19 unmatch
    {1119, QStyle::SP_FileDialogListView, "列", 0x5d4037},     // 20 columns
    {1103, QStyle::SP_DialogResetButton, "复", 0x6a1b9a},      // 21 copy
    {1122, QStyle::SP_MessageBoxInformation, "详", 0x0277bd},  // 22 details
    {1123, QStyle::SP_DialogHelpButton, "?", 0x0277bd},        // 23 help
    {1125, QStyle::SP_ComputerIcon, "卡", 0x4527a0},           // 24 read card
    {1126, QStyle::SP_MediaPlay, "结", 0x2e7d32},              // 25 settle
    {1132, QStyle::SP_MediaStop, "撤", 0xc62828},              // 26 refund
    {1137, QStyle::SP_FileDialogInfoView, "配", 0x37474f},     // 27 settings
    {1104, QStyle::SP_BrowserStop, "停", 0xc62828},            // 28 stop
    {1127, QStyle::SP_FileLinkIcon, "联", 0x00838f},           // 29 link
    {1140, QStyle::SP_DirHomeIcon, "构", 0x283593},            // 30 institution
}};

// Built at compile time from Icons, so position i always holds Icons[i].number: position 0 gives
// 1116 and position 30 gives 1140. Reordering Icons reorders every image list built from these
// numbers.
constexpr std::array<int, Icons.size()> ListNumbers = [] {
    std::array<int, Icons.size()> numbers{};
    for (std::size_t i = 0; i < Icons.size(); ++i)
        numbers[i] = Icons[i].number;
    return numbers;
}();

// Linear search over the 31 entries; null for a number the table lacks.
const IconEntry* FindIcon(int number) {
    auto it = std::find_if(Icons.begin(), Icons.end(),
                           [number](const IconEntry& e) { return e.number == number; });
    return it == Icons.end() ? nullptr : &*it;
}

// A new QPixmap's content is undefined, so it is filled transparent before anything is drawn on
// it.
QPixmap Transparent(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap Badge(const IconEntry& entry, int size) {
    QPixmap pixmap = Transparent(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(entry.colour));
    // Corners round by a fifth of the side, so size 16 gives a radius of 3.2. The rectangle is
    // inset half a pixel so antialiased edges stay inside the canvas.
    const qreal radius = size / 5.0;
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), radius, radius);
    QFont font = painter.font();
    // The glyph is five eighths of the side in integer steps and never below 6 pixels: size 16
    // gives 10, and size 8 gives 5, which is raised to 6.
    font.setPixelSize(std::max(size * 5 / 8, 6));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromUtf8(entry.badge));
    return pixmap;
}

/// The style's pixmap centred on an exact size × size canvas, or null when it has none.
QPixmap FromStyle(QStyle::StandardPixmap standard, int size) {
    if (standard == NoStandard)
        return {};
    const QIcon icon = QApplication::style()->standardIcon(standard);
    if (icon.isNull())
        return {};
    QPixmap source = icon.pixmap(QSize(size, size));
    if (source.isNull())
        return {};
    // On a high-DPI screen the style's pixmap may carry a ratio above 1; resetting it to 1 makes
    // size() report raw pixels that match the canvas, which is drawn at ratio 1.
    source.setDevicePixelRatio(1.0);
    if (source.size() != QSize(size, size))
        source = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = Transparent(size);
    QPainter painter(&pixmap);
    // Keeping the aspect ratio can leave one side short, so the result is centred: a 16×12 source
    // on a 16 canvas lands at (0, 2).
    painter.drawPixmap((size - source.width()) / 2, (size - source.height()) / 2, source);
    return pixmap;
}

std::unique_ptr<TVxRes> g_res;

} // namespace

bool TVxRes::HasIcon(int number) {
    return FindIcon(number) != nullptr;
}

std::span<const int> TVxRes::ImageListNumbers() {
    return ListNumbers;
}

bool TVxRes::LoadIcon(QPixmap& pixmap, int number, int size) const {
    const IconEntry* entry = FindIcon(number);
    // Pixmaps need a GUI application; a plain process has no icons to offer.
    if (!entry || size < 1 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    QPixmap loaded = FromStyle(entry->standard, size);
    pixmap = loaded.isNull() ? Badge(*entry, size) : loaded;
    return true;
}

std::vector<QPixmap> TVxRes::FillImageList(std::span<const int> numbers, int fallback,
                                           int size) const {
    std::vector<QPixmap> images;
    images.reserve(numbers.size());
    // Without a GUI application nothing can be drawn, but the list still gets one null pixmap per
    // number, so positions stay aligned.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        images.resize(numbers.size());
        return images;
    }
    const QPixmap transparent = Transparent(size);
    for (int number : numbers) {
        QPixmap icon;
        // A number without an icon tries the fallback next. If the fallback also fails, or is 0 or
        // negative, the slot gets the shared transparent square.
        if (LoadIcon(icon, number, size) && !icon.isNull())
            images.push_back(icon);
        else if (fallback > 0 && LoadIcon(icon, fallback, size))
            images.push_back(icon.isNull() ? transparent : icon);
        else
            images.push_back(transparent);
    }
    return images;
}

TVxRes* VxRes() {
    return g_res.get();
}

void VxResLifecycle(std::uint8_t event) {
    switch (static_cast<LifecycleEvent>(event)) {
    case LifecycleEvent::Connected:
        // A repeated Connected keeps the existing holder; ClosingConfirmed and unknown values
        // change nothing.
        if (!g_res)
            g_res = std::make_unique<TVxRes>();
        break;
    case LifecycleEvent::Disconnecting:
        g_res.reset();
        break;
    default:
        break;
    }
}

} // namespace vx
