/*
 * Pure computations behind the message box, with no widgets, only QSize and QRect values. A style
 * value splits into an icon group, found by range, and a remainder that selects the button set;
 * ButtonsOf subtracts the first from the style to get the second. CopyText builds the Ctrl+C text
 * with dash separator lines. ComputeLayout takes the measured icon and text sizes and places the
 * icon, text, memo and buttons using the Metric constants.
 */
#include "frame/msgbox/MsgBoxRules.h"

#include "hostapi/Records.h"

#include <algorithm>

namespace vx::msgbox {

namespace {

using hostapi::MsgResult::Abort;
using hostapi::MsgResult::Cancel;
using hostapi::MsgResult::Ignore;
using hostapi::MsgResult::No;
using hostapi::MsgResult::Ok;
using hostapi::MsgResult::Retry;
using hostapi::MsgResult::Yes;

// Any result not listed gets the OK button and the Ok result, so the returned result can differ
// from the one passed in.
Button MakeButton(int result) {
    switch (result) {
    case Yes:
        return {"是(&Y)", Yes};
    case No:
        return {"否(&N)", No};
    case Cancel:
        return {"取消(&C)", Cancel};
    case Abort:
        return {"终止(&A)", Abort};
    case Retry:
        return {"重试(&R)", Retry};
    case Ignore:
        return {"忽略(&I)", Ignore};
    default:
        return {"确定(&O)", Ok};
    }
}

// Bits 0 and any value not listed give a single OK button.
std::vector<int> ResultsOfButtonBits(int bits) {
    switch (bits) {
    case 1:
        return {Ok, Cancel};
    case 2:
        return {Abort, Retry, Ignore};
    case 3:
        return {Yes, No, Cancel};
    case 4:
        return {Yes, No};
    case 5:
        return {Retry, Cancel};
    default:
        return {Ok};
    }
}

const char* const CrLf = "\r\n";

} // namespace

// Example: style 35 lies in 32-37, so it is Question. Style 70 lies in no range, so it is
// Information (64).
int IconGroupOf(int style) {
    if (style >= 1 && style <= 5)
        return IconGroup::Application;
    if (style >= 16 && style <= 21)
        return IconGroup::Error;
    if (style >= 32 && style <= 37)
        return IconGroup::Question;
    if (style >= 48 && style <= 53)
        return IconGroup::Warning;
    if (style >= 128 && style <= 133)
        return IconGroup::ApplicationAlt;
    return IconGroup::Information;
}

bool ShowsApplicationIcon(int group) {
    return group == IconGroup::Application || group == IconGroup::ApplicationAlt;
}

std::vector<Button> ButtonsOf(int style, bool noButtons) {
    if (noButtons)
        return {};
    std::vector<Button> buttons;
    // The remainder after the group is the button bits. Example: style 20 is Error (16), leaving
    // 4, which gives Yes and No. Style 70 leaves 70 - 64 = 6, which gives OK.
    for (int result : ResultsOfButtonBits(style - IconGroupOf(style)))
        buttons.push_back(MakeButton(result));
    return buttons;
}

// A single "&" is dropped, including a trailing one, and "&&" becomes one "&". Example: "A&&B&C"
// becomes "A&BC".
std::string StripMnemonic(const std::string& caption) {
    std::string out;
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            out += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            out += '&';
            ++i;
        }
    }
    return out;
}

std::string CopyText(const CopyParts& parts, int dashCount) {
    std::string buttons;
    for (const std::string& caption : parts.buttonCaptions)
        buttons += StripMnemonic(caption) + "   ";
    const std::string lines[] = {
        parts.caption,
        parts.text,
        parts.detail.empty() ? std::string("无详细信息") : parts.detail,
        "消息创建时间：" + parts.createdAt,
        buttons,
    };
    // A negative count becomes 0, which leaves empty separator lines between the parts.
    const std::string dashes(static_cast<std::size_t>(std::max(dashCount, 0)), '-');
    std::string out = dashes + CrLf;
    for (const std::string& line : lines)
        out += line + CrLf + dashes + CrLf;
    return out;
}

// Integer division rounds down: a width of 200 with a dash width of 7 gives 28. A width of zero or
// less gives 0 and avoids dividing by zero.
int DashCount(int textWidth, int dashWidth) {
    if (dashWidth <= 0 || textWidth <= 0)
        return 0;
    return textWidth / dashWidth;
}

int BandHeight(bool hasMemo, int buttonCount) {
    // The memo keeps its place even without buttons, so a detail is never lost.
    return (hasMemo ? Metric::MemoHeight : 0) + (buttonCount > 0 ? Metric::ButtonBand : 0);
}

// Each side is clamped to at least 1. Example: a work area of 1024x768, an icon 32 wide and a band
// of 40 give 947x698.
QSize MaxTextArea(QSize workArea, int iconWidth, int bandHeight) {
    return {std::max(workArea.width() - iconWidth - 45, 1),
            std::max(workArea.height() - bandHeight - 30, 1)};
}

namespace {

// The last left edge is (n-1) pitches in, plus one button width. Three buttons give 2*90+75 = 255.
int ButtonRowWidth(int count) {
    return count > 0 ? (count - 1) * Metric::ButtonPitch + Metric::ButtonWidth : 0;
}

// The widest of three: the text extent, the minimum width (320 or 400 with a memo), and the button
// row plus both side margins. Example: textLeft 62 and a text width of 200 give 277, which rises
// to 320.
int ClientWidth(const Input& in, int textLeft) {
    int width = textLeft + in.text.width() + Metric::TextGap;
    width = std::max(width, in.hasMemo ? Metric::MinWidthWithMemo : Metric::MinWidth);
    return std::max(width, ButtonRowWidth(in.buttonCount) + 2 * Metric::SideMargin);
}

std::vector<QRect> PlaceButtons(const Input& in, QSize client) {
    std::vector<QRect> buttons;
    // The row sits in the last ButtonBand of the client height, 7 lower under a memo. Otherwise it
    // is centred: 3 buttons in 320 start at (320-255)/2 = 32.
    const int top = client.height() - Metric::ButtonBand + (in.hasMemo ? 7 : 0);
    int left = (client.width() - ButtonRowWidth(in.buttonCount)) / 2;
    // A single button under a detail memo lines up with the memo's right edge.
    if (in.hasMemo && in.buttonCount == 1)
        left = client.width() - Metric::SideMargin - Metric::ButtonWidth;
    for (int i = 0; i < in.buttonCount; ++i)
        buttons.emplace_back(left + i * Metric::ButtonPitch, top, Metric::ButtonWidth,
                             Metric::ButtonHeight);
    return buttons;
}

} // namespace

Layout ComputeLayout(const Input& in) {
    Layout out;
    out.bandHeight = BandHeight(in.hasMemo, in.buttonCount);
    out.icon = QRect(QPoint(Metric::IconLeft, Metric::IconTop), in.icon);

    // Text shorter than the icon is centred on it vertically. Example: an icon 32 high and text 16
    // high give textTop 15+8 = 23.
    const bool textBelowIcon = in.text.height() < in.icon.height();
    const int textTop = textBelowIcon ? Metric::IconTop + (in.icon.height() - in.text.height()) / 2
                                      : Metric::IconTop;
    const int textLeft = out.icon.x() + in.icon.width() + Metric::TextGap;
    out.text = QRect(QPoint(textLeft, textTop), in.text);

    const int contentBottom =
        std::max(textTop + in.text.height(), Metric::IconTop + in.icon.height());
    // Example: a 32x32 icon, 16-high text and one button without a memo give contentBottom =
    // max(39, 47) = 47 and a height of 47+40+7+10 = 104.
    const int height = contentBottom + out.bandHeight + (textBelowIcon ? 7 : 37) + 10;
    out.client = QSize(ClientWidth(in, textLeft), height);

    // The memo fills the band down to the button row, between the side margins. Without a memo the
    // rectangle stays empty.
    if (in.hasMemo)
        out.memo = QRect(Metric::SideMargin, height - out.bandHeight,
                         out.client.width() - 2 * Metric::SideMargin, Metric::MemoHeight);
    out.buttons = PlaceButtons(in, out.client);
    return out;
}

} // namespace vx::msgbox
