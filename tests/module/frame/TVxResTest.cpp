/*
 * Checks the icon resource holder reached through VxRes(). The fixture connects the bridge so that
 * the module's listeners create the holder. The tests then check the table of image-list numbers,
 * that LoadIcon honours sizes and fails without side effects, and how FillImageList fills unknown
 * positions with a fallback or a transparent image. The last test confirms that Disconnect
 * releases the holder.
 */
#include "frame/TVxRes.h"

#include "module/ModuleFixture.h"

#include <QImage>

namespace vx::test {
namespace {

// A Qt application must exist before any pixmap is made, and connecting creates the holder; the
// ASSERT stops the test early if no holder appeared.
class ResTest : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        EnsureQtApplication();
        BindAndConnect();
        ASSERT_NE(VxRes(), nullptr);
    }
    // Converts to ARGB32 so the alpha can be read whatever the source format; returns true only if
    // every pixel has alpha 0, and also for an empty image.
    static bool FullyTransparent(const QPixmap& pixmap) {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return false;
        return true;
    }
    // Both sides are converted to one format, so equal pixels compare equal even if the pixmaps
    // were stored differently.
    static bool SameImage(const QPixmap& a, const QPixmap& b) {
        return a.toImage().convertToFormat(QImage::Format_ARGB32) ==
               b.toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

// The table holds 31 numbers, starting at 1116 and ending at 1140. Every entry must load at
// exactly 16×16 and 24×24 with at least one visible pixel.
TEST_F(ResTest, EveryImageListNumberHasAVisibleIconInBothSizes) {
    ASSERT_EQ(TVxRes::ImageListNumbers().size(), 31u);
    EXPECT_EQ(TVxRes::ImageListNumbers().front(), 1116);
    EXPECT_EQ(TVxRes::ImageListNumbers().back(), 1140);
    for (int size : {16, 24}) {
        for (int number : TVxRes::ImageListNumbers()) {
            QPixmap icon;
            ASSERT_TRUE(VxRes()->LoadIcon(icon, number, size)) << number;
            EXPECT_EQ(icon.size(), QSize(size, size)) << number;
            EXPECT_FALSE(FullyTransparent(icon)) << number;
        }
    }
}

// Unknown number 12, or size 0, returns false and leaves the target pixmap as it was (still 3×3).
TEST_F(ResTest, UnknownNumbersAndSizesDoNotLoad) {
    QPixmap untouched(3, 3);
    EXPECT_FALSE(VxRes()->LoadIcon(untouched, 12, 16));
    EXPECT_FALSE(VxRes()->LoadIcon(untouched, 1100, 0));
    EXPECT_EQ(untouched.size(), QSize(3, 3));
}

// With fallback 0, the unknown 99999 becomes a transparent 16×16 image in its own slot, so later
// icons keep their positions. Known numbers match what LoadIcon gives.
TEST_F(ResTest, FillImageListKeepsPositionsForUnknownNumbers) {
    const int numbers[] = {1100, 99999, 1102};
    const std::vector<QPixmap> images = VxRes()->FillImageList(numbers, 0, 16);
    ASSERT_EQ(images.size(), 3u);
    QPixmap first;
    QPixmap third;
    VxRes()->LoadIcon(first, 1100, 16);
    VxRes()->LoadIcon(third, 1102, 16);
    EXPECT_TRUE(SameImage(images[0], first));
    EXPECT_TRUE(FullyTransparent(images[1]));
    EXPECT_EQ(images[1].size(), QSize(16, 16));
    EXPECT_TRUE(SameImage(images[2], third));
}

// A known fallback (1100) takes the place of the unknown number at the requested size.
TEST_F(ResTest, FillImageListUsesTheFallbackForUnknownNumbers) {
    const int numbers[] = {99999, 1102};
    const std::vector<QPixmap> images = VxRes()->FillImageList(numbers, 1100, 24);
    ASSERT_EQ(images.size(), 2u);
    QPixmap fallback;
    VxRes()->LoadIcon(fallback, 1100, 24);
    EXPECT_TRUE(SameImage(images[0], fallback));
    // An unknown fallback leaves the transparent image.
    const std::vector<QPixmap> none = VxRes()->FillImageList(numbers, 99998, 24);
    EXPECT_TRUE(FullyTransparent(none[0]));
}

// Once disconnected, VxRes() returns nullptr.
TEST_F(ResTest, LivesFromConnectUntilDisconnect) {
    // SetUp connected: the module's listeners created the holder.
    bridge->Disconnect();
    EXPECT_EQ(VxRes(), nullptr);
}

} // namespace
} // namespace vx::test
