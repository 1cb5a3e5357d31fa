#pragma once
// The module's icons and cursors. Icons are known by the numbers the windows use (1100, 1116,
// ...); the module draws them itself from the style's standard pixmaps, or generates a small
// badge where the style has nothing fitting.
//
// One instance exists while the host library is attached: created on lifecycle value 0 and
// freed on 1 (VxResLifecycle, the first listener the module registers).
#include <QCursor>
#include <QPixmap>

#include <cstdint>
#include <span>
#include <vector>

namespace vx {

class TVxRes final {
public:
    TVxRes() = default;
    TVxRes(const TVxRes&) = delete;
    TVxRes& operator=(const TVxRes&) = delete;

    /// The icon of `number` at size × size pixels; false (pixmap untouched) for a number the
    /// module has no icon for, a size below 1, or a process without a GUI application.
    bool LoadIcon(QPixmap& pixmap, int number, int size) const;
    /// Exactly one image per number, in order: the number's icon, else the fallback's icon
    /// (when fallback > 0), else a transparent image.
    std::vector<QPixmap> FillImageList(std::span<const int> numbers, int fallback, int size) const;
    /// The shared image lists' content by position: 31 icon numbers.
    static std::span<const int> ImageListNumbers();
    static bool HasIcon(int number);

    /// The cursor shown while the module is busy.
    QCursor BusyCursor() const { return QCursor(Qt::BusyCursor); }
};

/// The module's resource holder; null while the host library is not attached.
TVxRes* VxRes();
/// Lifecycle listener: 0 creates the resource holder, 1 frees it.
void VxResLifecycle(std::uint8_t event);

} // namespace vx
