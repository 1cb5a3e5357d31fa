/*
 * One X-macro list of hooks is expanded three ways here: into the Hook enum, whose values are the
 * list positions; into one bit per hook through HookBit; and into HookTable, with each hook's name
 * and command code. HookForCode searches that table to turn a command code into its hook, and that
 * hook's bit is what a driver's override mask is tested against. Moving an entry in the list
 * changes its enum value and its bit.
 */
#pragma once
// The driver hooks with their command codes, in the order drivers declare them; 0 for the
// hooks no command calls. One list, so that the dispatch, the override check of
// VX_DRIVER_ENTRY and the conformance check never disagree.
#include <cstdint>
#include <span>
#include <string_view>

// X(hook, code)
#define VX_DRIVER_HOOKS(X)                                                                         \
    X(OnGetPersonalInfo, 100210)                                                                   \
    X(OnDownLoadCatelog, 100203)                                                                   \
    X(OnDownLoadDis, 100207)                                                                       \
    X(OnUpLoadMatchInfo, 100204)                                                                   \
    X(OnUpLoadMatchInfo_Undo, 100205)                                                              \
    X(OnDownLoadMatchInfo, 100206)                                                                 \
    X(OnOutptRegister, 100401)                                                                     \
    X(OnOutptRegister_Success, 0)                                                                  \
    X(OnOutptRegister_Error, 0)                                                                    \
    X(OnOutptRegister_Undo, 100403)                                                                \
    X(OnOutptRefund, 100408)                                                                       \
    X(OnOutptCheckout, 100407)                                                                     \
    X(OnOutptCheckout_Success, 100409)                                                             \
    X(OnOutptCheckout_Error, 0)                                                                    \
    X(OnInptRegister, 100601)                                                                      \
    X(OnInptRegister_Update, 0)                                                                    \
    X(OnInptRegister_Undo, 100603)                                                                 \
    X(OnInptUpLoadFeeItem, 100604)                                                                 \
    X(OnInptToOwnPay, 100605)                                                                      \
    X(OnInptPreCheckout, 100606)                                                                   \
    X(OnInptReUpLoadFeeItem, 100607)                                                               \
    X(OnInptCheckout, 100613)                                                                      \
    X(OnInptRefund, 100614)                                                                        \
    X(OnInptDownLoadFeeItems, 100608)                                                              \
    X(OnInptDeleteFeeItems, 100609)                                                                \
    X(OnInptClearFeeItems, 100610)

namespace vx::driver {

// Values run from 0 to 25 in list order; the list must stay under 64 entries, or HookBit would
// shift a 64-bit one past its width.
enum class Hook : int {
#define VX_DRIVER_HOOK_ENUM(name, code) name,
    VX_DRIVER_HOOKS(VX_DRIVER_HOOK_ENUM)
#undef VX_DRIVER_HOOK_ENUM
};

// For example, OnOutptCheckout is the twelfth entry, so it has value 11 and bit 1 << 11 = 2048.
constexpr std::uint64_t HookBit(Hook hook) {
    return std::uint64_t{1} << static_cast<int>(hook);
}

struct HookInfo {
    Hook hook;
    std::string_view name;
    int code; ///< 0: no command calls it
};

// Built in list order, so entry i holds the hook whose value is i; the nonzero codes are all
// distinct.
inline constexpr HookInfo HookTable[] = {
#define VX_DRIVER_HOOK_INFO(name, code) {Hook::name, #name, code},
    VX_DRIVER_HOOKS(VX_DRIVER_HOOK_INFO)
#undef VX_DRIVER_HOOK_INFO
};

/// The hook a command code calls; null when none does.
constexpr const HookInfo* HookForCode(int code) {
    // Four hooks have code 0; without this check a code of 0 would find OnOutptRegister_Success,
    // the first of them.
    if (code == 0)
        return nullptr;
    // A linear scan of 26 entries that returns the first match.
    for (const HookInfo& info : HookTable)
        if (info.code == code)
            return &info;
    return nullptr;
}

} // namespace vx::driver
