/*
 * Turns a VxMsgInfo request into a MsgBoxPlan without any widget. The icon comes from the style's
 * icon bits, or else from the second style word. The buttons come from the custom caption list
 * when it yields any, else from the style's low four bits. The default button index comes from
 * bits 8 to 11 of the style and falls back to 0. HostMessageBox only draws the result.
 */
#include "ui/MessageBoxRules.h"

namespace vx::host {

using hostapi::MsgResult::Abort;
using hostapi::MsgResult::Cancel;
using hostapi::MsgResult::FirstCustom;
using hostapi::MsgResult::Ignore;
using hostapi::MsgResult::No;
using hostapi::MsgResult::Ok;
using hostapi::MsgResult::Retry;
using hostapi::MsgResult::Yes;

namespace {
// Masks and shift for the three fields packed into the style word: the button set in bits 0-3, the
// icon in bits 4-7, and the default button index in bits 8-11.
constexpr int IconMask = 0xF0;
constexpr int ButtonMask = 0x0F;
constexpr int DefaultButtonShift = 8;
constexpr int DefaultButtonMask = 0x0F;

MsgButton Button(int answer) {
    switch (answer) {
    case Ok:
        return {"确定", Ok};
    case Cancel:
        return {"取消", Cancel};
    case Abort:
        return {"终止", Abort};
    case Retry:
        return {"重试", Retry};
    case Ignore:
        return {"忽略", Ignore};
    case Yes:
        return {"是", Yes};
    case No:
        return {"否", No};
    // An unknown answer gets an OK button, so no button is ever left without a caption.
    default:
        return {"确定", Ok};
    }
}

MsgIcon IconOfBits(int bits) {
    switch (bits) {
    case hostapi::MsgStyle::Error:
        return MsgIcon::Error;
    case hostapi::MsgStyle::Question:
        return MsgIcon::Question;
    case hostapi::MsgStyle::Warning:
        return MsgIcon::Warning;
    case hostapi::MsgStyle::Information:
        return MsgIcon::Information;
    // Any other bit pattern, including a mix such as 16|64, shows no icon.
    default:
        return MsgIcon::None;
    }
}

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}
} // namespace

MsgIcon IconOfStyle(int style, int flags2) {
    // A nonzero icon field in the style wins over flags2. Example: style 0x31 gives bits 0x30, a
    // warning, whatever flags2 holds.
    const int bits = (style & IconMask) != 0 ? (style & IconMask) : (flags2 & IconMask);
    return IconOfBits(bits);
}

std::vector<MsgButton> StandardButtons(int style) {
    std::vector<int> answers;
    switch (style & ButtonMask) {
    case 1:
        answers = {Ok, Cancel};
        break;
    case 2:
        answers = {Abort, Retry, Ignore};
        break;
    case 3:
        answers = {Yes, No, Cancel};
        break;
    case 4:
        answers = {Yes, No};
        break;
    case 5:
        answers = {Retry, Cancel};
        break;
    default:
        answers = {Ok};
        break;
    }
    std::vector<MsgButton> buttons;
    for (int answer : answers)
        buttons.push_back(Button(answer));
    return buttons;
}

std::vector<MsgButton> CustomButtons(const std::string& captions) {
    std::vector<MsgButton> buttons;
    std::size_t start = 0;
    for (int position = 0;; ++position) {
        const std::size_t bar = captions.find('|', start);
        // When bar is npos, bar - start wraps to a huge count and substr takes the rest of the
        // text. Example: "A||B" gives A answering 1000, skips the blank middle caption, then B
        // answering 1002.
        const std::string caption = captions.substr(start, bar - start);
        if (!IsBlank(caption))
            buttons.push_back({caption, FirstCustom + position});
        // The loop breaks only after the last segment, so an empty string is one blank segment and
        // makes no button.
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return buttons;
}

MsgBoxPlan PlanMessageBox(const hostapi::VxMsgInfo& info) {
    MsgBoxPlan plan;
    plan.icon = IconOfStyle(info.Style, info.Flags2);
    plan.buttons = CustomButtons(info.Buttons);
    if (plan.buttons.empty())
        plan.buttons = StandardButtons(info.Style);
    // Example: style 0x204 asks for index 2, but Yes/No has only two buttons, so the default falls
    // back to index 0 (Yes).
    const int wanted = (info.Style >> DefaultButtonShift) & DefaultButtonMask;
    plan.defaultButton = wanted < static_cast<int>(plan.buttons.size()) ? wanted : 0;
    return plan;
}

} // namespace vx::host
