#pragma once
// Records passed between host and module. On this platform they are plain structs with
// owning members; the original byte offsets do not apply.
#include "com/Com.h"

#include <cstdint>
#include <string>

namespace vx::hostapi {

struct VxSystemInfo {
    std::string Title;      ///< application title; caption of plain message boxes
    VxHandle AppHandle = 0; ///< the host's application window
    VxHandle Icon = 0;      ///< the host's application icon
    VxHandle MainWindow = 0;
    VxHandle ClientWindow = 0; ///< where embedded windows are parented
};

struct VxConfigInfo {
    VxBool16 ShowBorder = VX_TRUE16; ///< 0: an embedded window loses its border
    VxBool16 UseColorScheme = VX_FALSE16;
    std::string ImeName;
    std::string Reserved1;
    std::string Reserved2;
    std::int32_t WindowMode = 1; ///< 1 embedded in the host, 2 the host runs windows modally
    std::int32_t UIStyle = 1;    ///< 0 flat, 1 office, 2 standard, 3 ultra-flat
    std::int32_t ColorScheme = 0;
};

struct VxUserInfo {
    std::int32_t UserId = 0;
    std::string LoginCode;
    std::string UserName; ///< the operator name windows write into records
    std::string Reserved;
};

/// Each path ends in a separator.
struct VxPathInfo {
    std::string WorkPath;   ///< root of export folders
    std::string BinPath;    ///< the host's program folder: module and driver libraries
    std::string TempPath;   ///< temporary files
    std::string ConfigPath; ///< per-workstation configuration files
};

struct VxFontInfo {
    std::string FontName;
    VxBool16 UseFont = VX_FALSE16;
    std::int32_t FontSize = 9;  ///< points
    std::int32_t FontStyle = 0; ///< 1 italic, 2 bold, 3 bold italic, other regular
};

enum class FormNotification : std::int32_t { Shown = 0, Activated = 1, Closed = 2 };

struct VxFormInfo {
    std::int32_t Kind = 0; ///< FormNotification
    VxHandle Handle = 0;
    VxHandle Icon = 0;
    std::string Caption;
};

/// Message-box style bits as the host understands them.
namespace MsgStyle {
constexpr std::int32_t YesNo = 4;
constexpr std::int32_t Error = 16;
constexpr std::int32_t Question = 32;
constexpr std::int32_t Warning = 48;
constexpr std::int32_t Information = 64;
} // namespace MsgStyle

/// Button ids returned by message boxes; custom buttons answer 1000 + their position.
namespace MsgResult {
constexpr std::int32_t Ok = 1;
constexpr std::int32_t Cancel = 2;
constexpr std::int32_t Abort = 3;
constexpr std::int32_t Retry = 4;
constexpr std::int32_t Ignore = 5;
constexpr std::int32_t Yes = 6;
constexpr std::int32_t No = 7;
constexpr std::int32_t FirstCustom = 1000;
} // namespace MsgResult

struct VxMsgInfo {
    VxHandle Owner = 0;
    std::int32_t Flags2 = 0;
    std::int32_t Style = 0;
    std::int32_t DefaultValue = 0;
    std::string Caption;
    std::string Text;
    std::string Buttons; ///< custom captions separated by "|", or empty
    std::string Reserved1;
    std::string Reserved2;
};

/// Actions of the wait indicator.
namespace WaitAction {
constexpr std::int32_t Show = 1;
constexpr std::int32_t Hide = 2;
constexpr std::int32_t ConnectionLost = 4;
} // namespace WaitAction

} // namespace vx::hostapi
