/*
 * Converts between the stored TInptAutoUpLoadInfoSet and the options dialog's boxes. ValuesOf
 * fills the boxes, EnablingOf decides which are enabled for a method, NeedsHostIp gates OK, and
 * ApplyValues writes the boxes back onto the previous settings. EditAutoUploadSettings ties these
 * to storage: it brings the institution's parameter reader up to date, parses its text with
 * ReadSettings, lets the caller's dialog edit the result, then saves and informs.
 */
#include "windows/inptmanage/AutoUploadOption.h"

#include "errors/VxError.h"
#include "insurance/TIAJ1Reader.h"
#include "text/Utf8.h"

#include <charconv>

namespace vx::inptmanage {

OptionEnabling EnablingOf(int method) {
    OptionEnabling enabling;
    enabling.uploadTime = method == DailyUpload;
    enabling.interval = method == PeriodicUpload;
    // Both scheduled methods enable the address box. Manual or any unknown method enables nothing.
    enabling.hostIp = method == DailyUpload || method == PeriodicUpload;
    return enabling;
}

OptionValues ValuesOf(const TInptAutoUpLoadInfoSet& settings) {
    OptionValues values;
    values.method = settings.UpLoadMethod;
    values.hostIp = settings.HostIP;
    if (settings.UpLoadMethod == DailyUpload)
        values.uploadTime = settings.UploadTime;
    if (settings.UpLoadMethod == PeriodicUpload) {
        values.interval = std::to_string(settings.UpLoadInterval);
        values.unit = settings.IntervalUnit;
    }
    // The box shows ticked only for a scheduled method, whatever AutoPreCheckout holds for manual
    // settings.
    values.preCheckout = settings.Scheduled() && settings.AutoPreCheckout;
    return values;
}

bool NeedsHostIp(const OptionValues& values) {
    return values.method != ManualUpload && vx::Trim(values.hostIp).empty();
}

TInptAutoUpLoadInfoSet ApplyValues(const OptionValues& values, TInptAutoUpLoadInfoSet previous) {
    TInptAutoUpLoadInfoSet settings = previous;
    // Any method other than daily or periodic is stored as manual, so the switch below meets one
    // of exactly three cases.
    settings.UpLoadMethod = std::uint8_t(
        values.method == DailyUpload || values.method == PeriodicUpload ? values.method
                                                                        : int(ManualUpload));
    switch (settings.UpLoadMethod) {
    case DailyUpload:
        settings.HostIP = vx::Trim(values.hostIp);
        settings.UploadTime = values.uploadTime;
        settings.AutoPreCheckout = values.preCheckout;
        break;
    case PeriodicUpload: {
        settings.HostIP = vx::Trim(values.hostIp);
        const std::string text = vx::Trim(values.interval);
        int interval = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, interval);
        // The whole trimmed text must be a number: "90" gives 90, while "", "9O" or "90 min" give
        // DefaultInterval. A signed value such as "-5" parses and is kept as typed.
        settings.UpLoadInterval =
            text.empty() || error != std::errc() || stop != end ? DefaultInterval : interval;
        settings.IntervalUnit = values.unit;
        settings.AutoPreCheckout = values.preCheckout;
        break;
    }
    default:
        // Manual keeps previous's upload time, interval and unit, but clears the address and the
        // box.
        settings.HostIP.clear();
        settings.AutoPreCheckout = false;
        break;
    }
    return settings;
}

bool EditAutoUploadSettings(const windows::ClerkContext& context, int institution,
                            const std::string& workstationAddress, const vx::DateTime& now,
                            const OptionDialog& dialog) {
    if (institution == 0) {
        context.Focus(InstitutionControl);
        throw VxError("请选择保险机构！");
    }
    std::string text;
    // With no reader the text stays empty, and ReadSettings reads empty text as manual.
    if (TIAJ1Reader* params = context.Centre().Params(institution)) {
        // What another workstation saved since the reader was loaded counts.
        if (params->Institution() == institution)
            params->Reload();
        else
            params->SetInstitution(institution);
        text = params->GetValue(SettingsCategory, SettingsName);
    }
    TInptAutoUpLoadInfoSet settings = ReadSettings(institution, text, workstationAddress, now);
    // Cancel returns false with nothing saved and no message shown.
    if (!dialog(settings))
        return false;
    SettingsStore(context.Data()).Save(settings);
    context.Inform(SettingsChangedMessage);
    return true;
}

} // namespace vx::inptmanage
