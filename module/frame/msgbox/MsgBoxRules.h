#pragma once
// The rules of the module's message box, without pixels: which icon and buttons a style asks
// for, the text that Ctrl+C copies, and where everything goes. TMsgBoxEx measures the text and
// applies what these functions compute.
#include <QRect>
#include <QSize>

#include <string>
#include <vector>

namespace vx::msgbox {

/// Icon groups of a style (the style's icon bits); 0 and 128 show the application icon.
namespace IconGroup {
constexpr int Application = 0;
constexpr int Error = 16;
constexpr int Question = 32;
constexpr int Warning = 48;
constexpr int Information = 64;
constexpr int ApplicationAlt = 128;
} // namespace IconGroup

/// The icon group a style falls into: 1-5 application, 16-21 error, 32-37 question,
/// 48-53 warning, 128-133 application, everything else information.
int IconGroupOf(int style);
bool ShowsApplicationIcon(int group);

struct Button {
    std::string caption; ///< with the "&" mnemonic, e.g. "是(&Y)"
    int result;          ///< the modal result the button closes with
};

/// The buttons of a style, in order; the first is the default. Empty when `noButtons`.
std::vector<Button> ButtonsOf(int style, bool noButtons = false);

/// "确定(&O)" → "确定(O)"; "&&" stands for one "&".
std::string StripMnemonic(const std::string& caption);

/// What Ctrl+C copies.
struct CopyParts {
    std::string caption;
    std::string text;
    std::string detail;    ///< empty: "无详细信息"
    std::string createdAt; ///< "YYYY-MM-DD HH:NN:SS"
    std::vector<std::string> buttonCaptions;
};
/// Each part on its own CR LF line, with a line of `dashCount` "-" before, between and after.
std::string CopyText(const CopyParts& parts, int dashCount);
/// How many "-" fit into the measured text width.
int DashCount(int textWidth, int dashWidth);

/// Fixed measures of the box.
namespace Metric {
constexpr int IconLeft = 15;
constexpr int IconTop = 15;
constexpr int TextGap = 15; ///< between icon and text, and right of the text
constexpr int MemoHeight = 80;
constexpr int ButtonBand = 40;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonPitch = 90; ///< left edge to left edge
constexpr int SideMargin = 15;
constexpr int MinWidth = 320;
constexpr int MinWidthWithMemo = 400;
} // namespace Metric

/// Height of the band under the text: the memo plus the button row.
int BandHeight(bool hasMemo, int buttonCount);
/// The largest area the text may be wrapped into on a screen work area of `workArea`.
QSize MaxTextArea(QSize workArea, int iconWidth, int bandHeight);

struct Input {
    QSize icon; ///< icon size
    QSize text; ///< word-wrapped text size, measured within MaxTextArea
    bool hasMemo = false;
    int buttonCount = 0;
};

struct Layout {
    QSize client;
    int bandHeight = 0;
    QRect icon;
    QRect text;
    QRect memo; ///< empty without memo
    std::vector<QRect> buttons;
};

Layout ComputeLayout(const Input& input);

} // namespace vx::msgbox
