#pragma once
// What the automatic upload options dialog does without widgets: the values it shows for
// stored settings, which boxes each method enables, what OK takes back, and the whole
// 住院费用自动上传设置 command of the management window.
#include "windows/common/ClerkContext.h"
#include "windows/inptmanage/AutoUploadSettings.h"
#include "windows/inptmanage/InptManageSupport.h"

#include <functional>
#include <string>

namespace vx::inptmanage {

/// The dialog's boxes.
struct OptionValues {
    int method = ManualUpload;
    vx::DateTime uploadTime = DefaultUploadTime();
    std::string interval = "60"; ///< as typed
    int unit = 0;                ///< 0 "分钟", 1 "秒"
    std::string hostIp;
    bool preCheckout = false;
};

/// Which boxes a method enables.
struct OptionEnabling {
    bool uploadTime = false;
    bool interval = false; ///< the interval and its unit
    bool hostIp = false;   ///< the address and the pre-checkout box
};
OptionEnabling EnablingOf(int method);

/// The boxes for stored settings: the method's own values; manual leaves the box unticked.
OptionValues ValuesOf(const TInptAutoUpLoadInfoSet& settings);

/// OK refuses to close only to ask for the address: a scheduled method without one.
bool NeedsHostIp(const OptionValues& values);
inline constexpr const char* EmptyHostIpQuestion = "IP地址为空，是否使用当前机器IP？";

/// The settings OK keeps: `previous` (institution, last upload) with what the method takes.
/// Daily: address, time, box; periodic: address, interval (60 when not a number), unit, box;
/// manual: no address, box off.
TInptAutoUpLoadInfoSet ApplyValues(const OptionValues& values, TInptAutoUpLoadInfoSet previous);

inline constexpr const char* SettingsChangedMessage =
    "配置已更改，如需立即生效，请重新启动VANTORIX系统！";

/// Shows the dialog for `settings` (changed in place); true for OK.
using OptionDialog = std::function<bool(TInptAutoUpLoadInfoSet& settings)>;

/// 住院费用自动上传设置 for `institution` (0: none chosen, "请选择保险机构！"): the settings
/// from the institution's parameters read again, the dialog, and on OK the row saved and
/// the message that the change needs a restart. Returns whether it was saved.
bool EditAutoUploadSettings(const windows::ClerkContext& context, int institution,
                            const std::string& workstationAddress, const vx::DateTime& now,
                            const OptionDialog& dialog);

} // namespace vx::inptmanage
