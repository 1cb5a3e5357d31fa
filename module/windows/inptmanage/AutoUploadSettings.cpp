/*
 * Reads and writes the automatic upload settings, which are kept as XML text in an institution's
 * parameter rows. ReadSettings turns that text into a TInptAutoUpLoadInfoSet and falls back to
 * manual on any problem. SettingsText is its reverse, writing only the attributes the method uses
 * plus address, last upload and pre-checkout. SettingsStore reads rows through the data port and
 * writes one row through a fresh TIAJ1Reader, keyed by the id found in the database.
 * LoadSettingsList keeps the scheduled settings whose address the caller accepts as this host.
 * Times of day are stored as date-times on serial day 0.
 */
#include "windows/inptmanage/AutoUploadSettings.h"

#include "frame/TVxApplication.h"
#include "insurance/TIAJ1Reader.h"
#include "text/Format.h"
#include "text/Utf8.h"
#include "xml/XmlDocument.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdio>

namespace vx::inptmanage {
namespace {

std::optional<int> IntOf(std::string_view text) {
    const std::string trimmed = vx::Trim(text);
    int value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [stop, error] = std::from_chars(trimmed.data(), end, value);
    // The whole trimmed text must parse: " 12 " gives 12, while "12a" and "" give nothing.
    if (trimmed.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

/// Day 0 of the date-time serial form; a time of day alone stands on it.
vx::DateTime DayZero() {
    return vx::DateTime::FromSerial(0);
}

} // namespace

Workstation HostWorkstation() {
    TVxApplication& bridge = AppBridge();
    return {bridge.MachineName(), bridge.MachineAddress()};
}

std::string TimeOfDayText(const vx::DateTime& when) {
    char text[16];
    // Each field takes two digits, e.g. 7:05:00 becomes "07:05:00". The date part is not written.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", when.Hour(), when.Minute(), when.Second());
    return text;
}

std::optional<vx::DateTime> ParseTimeOfDay(const std::string& text) {
    int hour = 0, minute = 0, second = 0;
    char tail = 0;
    const std::string trimmed = vx::Trim(text);
    // "23:00" reads 2 fields and "23:00:30" reads 3, with seconds left at 0 in the first case. A
    // character after the seconds, as in "23:00:30x", makes 4 and is refused.
    const int read = std::sscanf(trimmed.c_str(), "%d:%d:%d%c", &hour, &minute, &second, &tail);
    if (read != 2 && read != 3)
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // "08:30" gives 8*3600 + 30*60 = 30600 seconds, which is 30600000 ms after day 0.
    return DayZero().AddMs((std::int64_t(hour) * 3600 + minute * 60 + second) * 1000);
}

vx::DateTime DefaultUploadTime() {
    // 23:00:00 on day 0.
    return DayZero().AddMs(std::int64_t(23) * 3600 * 1000);
}

TInptAutoUpLoadInfoSet ReadSettings(int institution, const std::string& text,
                                    const std::string& workstationAddress,
                                    const vx::DateTime& now) {
    TInptAutoUpLoadInfoSet settings;
    settings.IAA01 = institution;
    // Starts at day 0, midnight, so settings that never read a time still hold a defined one.
    settings.UploadTime = DayZero();
    try {
        pugi::xml_document document;
        // Parse problems are thrown so the single catch below turns every one of them into manual
        // settings.
        if (!document.load_string(text.c_str()))
            throw std::runtime_error("unreadable");
        const pugi::xml_node root = document.child("Root");
        if (!root)
            throw std::runtime_error("no root");
        // A missing or non-numeric method reads as manual, and so does any number other than the
        // two scheduled ones.
        const int method = IntOf(root.attribute("UpLoadMethod").value()).value_or(ManualUpload);
        settings.UpLoadMethod = std::uint8_t(
            method == DailyUpload || method == PeriodicUpload ? method : int(ManualUpload));
        // Manual settings return here: no address, last upload date or pre-checkout is read.
        if (!settings.Scheduled())
            return settings;
        settings.HostIP = vx::Trim(root.attribute("HostIP").value());
        if (settings.HostIP.empty())
            settings.HostIP = workstationAddress;
        settings.LastUpLoadDate =
            vx::DateTime::Parse(root.attribute("LastUpLoadDate").value()).value_or(now);
        if (settings.UpLoadMethod == PeriodicUpload) {
            settings.UpLoadInterval =
                IntOf(root.attribute("UpLoadInterval").value()).value_or(DefaultInterval);
            // Zero or negative values such as "0" or "-3" become DefaultInterval.
            if (settings.UpLoadInterval < 1)
                settings.UpLoadInterval = DefaultInterval;
            settings.IntervalUnit = IntOf(root.attribute("IntervalUnit").value()).value_or(0);
        } else {
            settings.UploadTime =
                ParseTimeOfDay(root.attribute("UploadTime").value()).value_or(DefaultUploadTime());
        }
        // Only exactly "1" ticks pre-checkout.
        settings.AutoPreCheckout =
            std::string_view(root.attribute("AutoPreCheckout").value()) == "1";
    } catch (...) {
        // Only the method is reset; fields already read before the failure keep their values.
        settings.UpLoadMethod = ManualUpload;
    }
    return settings;
}

std::string SettingsText(const TInptAutoUpLoadInfoSet& settings) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Root");
    // UploadTime is written only for daily, and interval and unit only for periodic, matching what
    // ReadSettings reads for each method.
    root.append_attribute("UpLoadMethod") = std::to_string(settings.UpLoadMethod).c_str();
    if (settings.UpLoadMethod == DailyUpload)
        root.append_attribute("UploadTime") = TimeOfDayText(settings.UploadTime).c_str();
    if (settings.UpLoadMethod == PeriodicUpload) {
        root.append_attribute("IntervalUnit") = std::to_string(settings.IntervalUnit).c_str();
        root.append_attribute("UpLoadInterval") = std::to_string(settings.UpLoadInterval).c_str();
    }
    root.append_attribute("HostIP") = settings.HostIP.c_str();
    root.append_attribute("LastUpLoadDate") = settings.LastUpLoadDate.ToDateTimeText().c_str();
    root.append_attribute("AutoPreCheckout") = settings.AutoPreCheckout ? "1" : "0";
    return core::XmlText(document);
}

std::optional<std::string> SettingsStore::StoredText(int institution) {
    vx::MemTable rows;
    const SqlArg args[] = {SqlArg(institution)};
    m_data.Rows(TIAJ1Reader::RowsStatement, args, rows);
    vx::LocateOptions options;
    options.caseInsensitive = true;
    // Category and name are matched case-insensitively among the institution's rows. No match
    // gives nullopt here and 0 from StoredKey.
    if (!rows.Locate("IAJ03;IAJ04", {vx::Variant(SettingsCategory), vx::Variant(SettingsName)},
                     options))
        return std::nullopt;
    return rows.FieldByName("IAJ05").AsString();
}

int SettingsStore::StoredKey(int institution) {
    vx::MemTable rows;
    const SqlArg args[] = {SqlArg(institution)};
    m_data.Rows(TIAJ1Reader::RowsStatement, args, rows);
    vx::LocateOptions options;
    options.caseInsensitive = true;
    if (!rows.Locate("IAJ03;IAJ04", {vx::Variant(SettingsCategory), vx::Variant(SettingsName)},
                     options))
        return 0;
    return rows.FieldByName("IAJ01").AsInteger();
}

void SettingsStore::Write(int institution, const std::string& text) {
    // The key is looked up in the database itself, not in a reader loaded earlier: a row
    // added since then is updated instead of added again.
    const int key = StoredKey(institution);
    // A fresh reader is used rather than a loaded one, so the table handed to Save holds this
    // single row.
    TIAJ1Reader reader;
    // No institution has this id: the reader opens with the structure and no rows.
    reader.SetInstitution(-100);
    vx::MemTable& rows = reader.Rows();
    rows.Append();
    rows.FieldByName("IAA01").SetValue(vx::Variant(institution));
    rows.FieldByName("IAJ01").SetValue(vx::Variant(key));
    rows.FieldByName("IAJ03").SetAsString(SettingsCategory);
    rows.FieldByName("IAJ04").SetAsString(SettingsName);
    rows.FieldByName("IAJ05").SetAsString(text);
    rows.FieldByName("RONLY").SetValue(vx::Variant(SettingsKind));
    rows.FieldByName("IAJ08").SetAsString(SettingsDescription);
    rows.Post();
    reader.Save();
}

std::string SettingsStore::Save(const TInptAutoUpLoadInfoSet& settings) {
    std::string text = SettingsText(settings);
    Write(settings.IAA01, text);
    return text;
}

bool SettingsStore::SaveLastUpload(int institution, const vx::DateTime& when) {
    // Returns false without writing when there is no stored row or its text has no readable Root,
    // so a last upload date is never written for settings that were never saved.
    const std::optional<std::string> stored = StoredText(institution);
    if (!stored)
        return false;
    pugi::xml_document document;
    if (!document.load_string(stored->c_str()))
        return false;
    pugi::xml_node root = document.child("Root");
    if (!root)
        return false;
    pugi::xml_attribute last = root.attribute("LastUpLoadDate");
    // A missing attribute is appended. Every other stored attribute is kept as it was, whereas
    // Save rewrites the whole text.
    if (!last)
        last = root.append_attribute("LastUpLoadDate");
    last.set_value(when.ToDateTimeText().c_str());
    Write(institution, core::XmlText(document));
    return true;
}

std::string ParameterText(windows::InsuranceCentre& centre, int institution) {
    TIAJ1Reader* params = centre.Params(institution);
    // With no reader the text is empty, which ReadSettings reads as manual.
    return params ? params->GetValue(SettingsCategory, SettingsName) : std::string();
}

std::vector<TInptAutoUpLoadInfoSet>
LoadSettingsList(const std::vector<int>& institutions, windows::InsuranceCentre& centre,
                 const std::function<bool(const std::string&)>& isHost,
                 const std::string& workstationAddress, const vx::DateTime& now) {
    std::vector<TInptAutoUpLoadInfoSet> list;
    for (int institution : institutions) {
        TInptAutoUpLoadInfoSet settings =
            ReadSettings(institution, ParameterText(centre, institution), workstationAddress, now);
        // Manual settings are dropped before isHost is asked, so only scheduled addresses are
        // tested.
        if (settings.Scheduled() && isHost(settings.HostIP))
            list.push_back(settings);
    }
    return list;
}

} // namespace vx::inptmanage
