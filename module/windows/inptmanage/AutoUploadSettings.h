#pragma once
// The automatic fee upload settings of one insurance institution, kept as one interface
// parameter row (IAJ1: category "计划任务", name "住院费用上传设置") whose value is a small XML
// document: <Root UpLoadMethod=".." UploadTime=".." IntervalUnit=".." UpLoadInterval=".."
// HostIP=".." LastUpLoadDate=".." AutoPreCheckout=".."/>.
//
// A document that cannot be read counts as manual: no automatic upload rather than a guess.
#include "data/DataPort.h"
#include "values/DateTime.h"
#include "windows/WindowPorts.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx::inptmanage {

/// How an institution's fees go up by themselves.
enum UploadMethod : std::uint8_t { DailyUpload = 0, PeriodicUpload = 1, ManualUpload = 2 };

/// Settings of one institution, in the order of the stored document.
struct TInptAutoUpLoadInfoSet {
    int IAA01 = 0;
    std::uint8_t UpLoadMethod = ManualUpload;
    vx::DateTime UploadTime; ///< method 0: only the time of day counts
    int UpLoadInterval = 0;  ///< method 1
    int IntervalUnit = 0;    ///< method 1: 0 minutes, 1 seconds
    std::string HostIP;      ///< the workstation that uploads: an address or a machine name
    vx::DateTime LastUpLoadDate;
    bool AutoPreCheckout = false;

    bool Scheduled() const { return UpLoadMethod == DailyUpload || UpLoadMethod == PeriodicUpload; }
};

/// This workstation as the host library reports it.
struct Workstation {
    std::string name;
    std::string address;
};
/// The host's answers (AppBridge's machine name and address).
Workstation HostWorkstation();

/// Where the settings row lives.
inline constexpr const char* SettingsCategory = "计划任务";
inline constexpr const char* SettingsName = "住院费用上传设置";
inline constexpr const char* SettingsDescription = "用来配置住院费用自动上传的相关参数";
inline constexpr int SettingsKind = 2; ///< RONLY: a parameter of the whole institution
inline constexpr int DefaultInterval = 60;

/// The time of day of `when` as "HH:MM:SS".
std::string TimeOfDayText(const vx::DateTime& when);
/// "H:MM[:SS]" as a time on day 0 (1899-12-30); nullopt when it is not a time.
std::optional<vx::DateTime> ParseTimeOfDay(const std::string& text);
/// The upload time used when the document has none: 23:00:00.
vx::DateTime DefaultUploadTime();

/// Reads a settings document. An empty host takes `workstationAddress`; an unreadable last
/// upload is `now`. Any error makes the method manual.
TInptAutoUpLoadInfoSet ReadSettings(int institution, const std::string& text,
                                    const std::string& workstationAddress, const vx::DateTime& now);
/// The document of `settings`: the attributes each method uses, in the stored order.
std::string SettingsText(const TInptAutoUpLoadInfoSet& settings);

/// The stored settings rows of institutions, read and written through the database: the row
/// of an institution is found again by category and name before each save, so one
/// institution never gets a second row.
class SettingsStore {
public:
    explicit SettingsStore(data::DataPort& data) : m_data(data) {}

    /// The stored document of `institution`; nullopt when there is no row.
    std::optional<std::string> StoredText(int institution);
    /// The stored row's IAJ01, 0 when there is none.
    int StoredKey(int institution);
    /// Writes `settings` (SettingsText) into the institution's row, adding it when missing,
    /// and returns the document.
    std::string Save(const TInptAutoUpLoadInfoSet& settings);
    /// Changes LastUpLoadDate in the stored document, nothing else: settings changed by
    /// another workstation meanwhile stay. No row, or a document that cannot be read, is left
    /// as it is; returns whether it was written.
    bool SaveLastUpload(int institution, const vx::DateTime& when);

private:
    void Write(int institution, const std::string& text);
    data::DataPort& m_data;
};

/// The settings document of `institution` from its interface parameters; empty when the
/// driver gives no parameters.
std::string ParameterText(windows::InsuranceCentre& centre, int institution);

/// The entries that make this workstation upload (step at the window's opening): for each
/// institution of `institutions` (column IAA01) the settings of its parameters, kept when
/// scheduled and `isHost(HostIP)`.
std::vector<TInptAutoUpLoadInfoSet>
LoadSettingsList(const std::vector<int>& institutions, windows::InsuranceCentre& centre,
                 const std::function<bool(const std::string&)>& isHost,
                 const std::string& workstationAddress, const vx::DateTime& now);

} // namespace vx::inptmanage
