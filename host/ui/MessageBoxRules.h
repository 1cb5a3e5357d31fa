#pragma once
// How a message-box request turns into an icon and buttons, without any widget: the host's
// box only draws what this plan says, so the rules are tested headless.
#include "hostapi/Records.h"

#include <string>
#include <vector>

namespace vx::host {

enum class MsgIcon { None, Error, Question, Warning, Information };

struct MsgButton {
    std::string caption;
    int answer = 0; ///< what the box returns when this button is pressed
    friend bool operator==(const MsgButton&, const MsgButton&) = default;
};

struct MsgBoxPlan {
    MsgIcon icon = MsgIcon::None;
    std::vector<MsgButton> buttons; ///< never empty
    int defaultButton = 0;          ///< index into buttons
    /// Closing the box without a button (Escape, the window's close box): a cancellation,
    /// also for custom buttons, whose callers treat anything below 1000 as cancel.
    int closeAnswer = hostapi::MsgResult::Cancel;
};

/// The icon bits (16 error, 32 question, 48 warning, 64 information) of the style; when the
/// style carries none, those of the second style word, where one caller passes its icon.
MsgIcon IconOfStyle(int style, int flags2);

/// The standard buttons of the style's low four bits: 0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore,
/// 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel; anything else OK.
std::vector<MsgButton> StandardButtons(int style);

/// Buttons from "a|b|c": each answers 1000 plus its position in the text. Blank captions
/// make no button but keep their position, so the answers still match the caller's list.
std::vector<MsgButton> CustomButtons(const std::string& captions);

/// The whole plan: custom buttons when given, else the style's; the default button from the
/// style's default-button bits (0x100 second, 0x200 third, 0x300 fourth) when it exists.
MsgBoxPlan PlanMessageBox(const hostapi::VxMsgInfo& info);

} // namespace vx::host
