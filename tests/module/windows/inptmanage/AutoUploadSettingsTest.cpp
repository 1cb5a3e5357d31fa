// The automatic upload's settings document, its schedule, the upload-host test, the upload log
// and the options dialog's rules, without a database.
#include "windows/inptmanage/AutoUploadSettings.h"
#include "windows/inptmanage/AutoUploadOption.h"
#include "windows/inptmanage/AutoUploadTimer.h"
#include "windows/inptmanage/UploadHost.h"
#include "windows/inptmanage/UploadLog.h"

#include "errors/VxError.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

namespace vx::inptmanage {
namespace {

// Fixed clock passed to ReadSettings; rows without a usable LastUpLoadDate expect exactly this
// moment, so a missing date is filled with the given now.
const DateTime Now = DateTime::FromParts(2026, 12, 13, 10, 30, 0);

// Builds a time of day as the serial-0 date plus an offset in milliseconds. For example, At(21, 5,
// 9) gives (21*3600 + 5*60 + 9) * 1000 = 75909000 ms, which SettingsText writes as "21:05:09".
// Widening hour first makes the whole sum 64-bit before the multiplication by 1000.
DateTime At(int hour, int minute, int second = 0) {
    return DateTime::FromSerial(0).AddMs((std::int64_t(hour) * 3600 + minute * 60 + second) * 1000);
}

// The rows pin down the reader's fallbacks. A daily entry with no UploadTime, or one that is not a
// time, gets 23:00:00. A periodic interval that is 0, missing or not numeric becomes 60 with unit
// 0. HostIP is trimmed, and a blank one takes the workstation address. AutoPreCheckout is true
// only for "1". An unknown, missing or non-numeric method, broken XML, empty text or another root
// element all read as method 2 with zeroed fields.
TEST(AutoUploadSettingsTest, ReadsEachMethodWithItsDefaults) {
    struct Case {
        const char* what;
        const char* text;
        int method;
        int interval;
        int unit;
        const char* uploadTime;
        const char* host;
        const char* last;
        bool preCheckout;
    };
    const Case cases[] = {
        {"daily, all given",
         R"(<Root UpLoadMethod="0" UploadTime="22:15:30" HostIP="10.0.0.5" )"
         R"(LastUpLoadDate="2026-12-12 22:15:31" AutoPreCheckout="1"/>)",
         0, 0, 0, "22:15:30", "10.0.0.5", "2026-12-12 22:15:31", true},
        {"daily without time or date", R"(<Root UpLoadMethod="0" HostIP="ws1"/>)", 0, 0, 0,
         "23:00:00", "ws1", "2026-12-13 10:30:00", false},
        {"daily, time not a time", R"(<Root UpLoadMethod="0" UploadTime="late" HostIP="a"/>)", 0, 0,
         0, "23:00:00", "a", "2026-12-13 10:30:00", false},
        {"periodic, seconds",
         R"(<Root UpLoadMethod="1" IntervalUnit="1" UpLoadInterval="90" HostIP=" h "/>)", 1, 90, 1,
         "00:00:00", "h", "2026-12-13 10:30:00", false},
        {"periodic, interval 0", R"(<Root UpLoadMethod="1" UpLoadInterval="0" HostIP="h"/>)", 1, 60,
         0, "00:00:00", "h", "2026-12-13 10:30:00", false},
        {"periodic, interval missing", R"(<Root UpLoadMethod="1" HostIP="h"/>)", 1, 60, 0,
         "00:00:00", "h", "2026-12-13 10:30:00", false},
        {"periodic, interval text", R"(<Root UpLoadMethod="1" UpLoadInterval="x" HostIP="h"/>)", 1,
         60, 0, "00:00:00", "h", "2026-12-13 10:30:00", false},
        {"empty host is this workstation", R"(<Root UpLoadMethod="1" HostIP="  "/>)", 1, 60, 0,
         "00:00:00", "192.168.1.20", "2026-12-13 10:30:00", false},
        {"pre-checkout only for 1", R"(<Root UpLoadMethod="0" HostIP="h" AutoPreCheckout="true"/>)",
         0, 0, 0, "23:00:00", "h", "2026-12-13 10:30:00", false},
        {"method 5", R"(<Root UpLoadMethod="5" HostIP="h"/>)", 2, 0, 0, "00:00:00", "", "", false},
        {"method missing", R"(<Root HostIP="h"/>)", 2, 0, 0, "00:00:00", "", "", false},
        {"method not numeric", R"(<Root UpLoadMethod="zero"/>)", 2, 0, 0, "00:00:00", "", "",
         false},
        {"manual", R"(<Root UpLoadMethod="2" HostIP="h" AutoPreCheckout="1"/>)", 2, 0, 0,
         "00:00:00", "", "", false},
        {"not XML", "<Root UpLoadMethod=\"0\"", 2, 0, 0, "00:00:00", "", "", false},
        {"empty text", "", 2, 0, 0, "00:00:00", "", "", false},
        {"other root", R"(<Settings UpLoadMethod="0"/>)", 2, 0, 0, "00:00:00", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TInptAutoUpLoadInfoSet s = ReadSettings(7, c.text, "192.168.1.20", Now);
        // The id is copied into IAA01 even in the fallback rows whose text could not be read at
        // all.
        EXPECT_EQ(s.IAA01, 7);
        EXPECT_EQ(s.UpLoadMethod, c.method);
        EXPECT_EQ(s.UpLoadInterval, c.interval);
        EXPECT_EQ(s.IntervalUnit, c.unit);
        EXPECT_EQ(TimeOfDayText(s.UploadTime), c.uploadTime);
        EXPECT_EQ(s.HostIP, c.host);
        // Rows with an empty expected date are the method-2 fallbacks, whose LastUpLoadDate is not
        // compared.
        if (*c.last)
            EXPECT_EQ(s.LastUpLoadDate.ToDateTimeText(), c.last);
        EXPECT_EQ(s.AutoPreCheckout, c.preCheckout);
    }
}

/// The attribute names of a document's root, in order.
std::vector<std::string> AttributeNames(const std::string& text) {
    pugi::xml_document document;
    // A text that does not parse marks the test failed but still returns, with an empty list since
    // there is no Root to walk.
    EXPECT_TRUE(document.load_string(text.c_str())) << text;
    std::vector<std::string> names;
    for (pugi::xml_attribute a : document.child("Root").attributes())
        names.push_back(a.name());
    return names;
}

// Daily writes UploadTime and no interval fields. Periodic writes IntervalUnit before
// UpLoadInterval and no UploadTime. The third entry writes neither. Times are written as HH:MM:SS
// and dates as "YYYY-MM-DD HH:MM:SS".
TEST(AutoUploadSettingsTest, WritesOnlyTheMethodsAttributesInTheirOrderAndReadsThemBack) {
    TInptAutoUpLoadInfoSet daily;
    daily.IAA01 = 3;
    daily.UpLoadMethod = DailyUpload;
    daily.UploadTime = At(21, 5, 9);
    daily.HostIP = "ws-3";
    daily.LastUpLoadDate = DateTime::FromParts(2026, 12, 1, 21, 5, 10);
    daily.AutoPreCheckout = true;
    // Copied from daily, so it still carries UploadTime 21:05:09, which SettingsText must leave
    // out for the periodic method.
    TInptAutoUpLoadInfoSet periodic = daily;
    periodic.UpLoadMethod = PeriodicUpload;
    periodic.UpLoadInterval = 15;
    periodic.IntervalUnit = 1;
    periodic.AutoPreCheckout = false;
    // Only the id and the date are set; the expected attribute list shows that method, host, date
    // and pre-checkout are still written.
    TInptAutoUpLoadInfoSet manual;
    manual.IAA01 = 3;
    manual.LastUpLoadDate = daily.LastUpLoadDate;

    using Names = std::vector<std::string>;
    EXPECT_EQ(AttributeNames(SettingsText(daily)),
              (Names{"UpLoadMethod", "UploadTime", "HostIP", "LastUpLoadDate", "AutoPreCheckout"}));
    EXPECT_EQ(AttributeNames(SettingsText(periodic)),
              (Names{"UpLoadMethod", "IntervalUnit", "UpLoadInterval", "HostIP", "LastUpLoadDate",
                     "AutoPreCheckout"}));
    EXPECT_EQ(AttributeNames(SettingsText(manual)),
              (Names{"UpLoadMethod", "HostIP", "LastUpLoadDate", "AutoPreCheckout"}));
    EXPECT_NE(SettingsText(daily).find("UploadTime=\"21:05:09\""), std::string::npos);
    EXPECT_NE(SettingsText(daily).find("LastUpLoadDate=\"2026-12-01 21:05:10\""),
              std::string::npos);

    // Reads back with workstation "x"; since HostIP "ws-3" is not blank, the workstation address
    // must not replace it. UploadTime and interval fields are left to the checks on attribute text
    // above.
    for (const TInptAutoUpLoadInfoSet& s : {daily, periodic}) {
        const TInptAutoUpLoadInfoSet back = ReadSettings(3, SettingsText(s), "x", Now);
        EXPECT_EQ(back.UpLoadMethod, s.UpLoadMethod);
        EXPECT_EQ(back.HostIP, s.HostIP);
        EXPECT_EQ(back.LastUpLoadDate, s.LastUpLoadDate);
        EXPECT_EQ(back.AutoPreCheckout, s.AutoPreCheckout);
    }
}

// The last daily upload was 2026-12-12 23:00:05. A daily entry is due only on a later calendar day
// and only strictly after 23:00:00 there. The same day, the exact second, and a later morning are
// all not due. Periodic entries are due once the gap reaches the interval, with unit 0 counted in
// minutes and unit 1 in seconds.
TEST(AutoUploadScheduleTest, DecidesWhenAnEntryIsDue) {
    TInptAutoUpLoadInfoSet daily;
    daily.UpLoadMethod = DailyUpload;
    daily.UploadTime = At(23, 0);
    daily.LastUpLoadDate = DateTime::FromParts(2026, 12, 12, 23, 0, 5);
    TInptAutoUpLoadInfoSet minutes;
    minutes.UpLoadMethod = PeriodicUpload;
    minutes.UpLoadInterval = 15;
    minutes.IntervalUnit = 0;
    minutes.LastUpLoadDate = DateTime::FromParts(2026, 12, 13, 10, 0, 0);
    TInptAutoUpLoadInfoSet seconds = minutes;
    seconds.IntervalUnit = 1;
    seconds.UpLoadInterval = 30;
    TInptAutoUpLoadInfoSet manual;
    manual.LastUpLoadDate = minutes.LastUpLoadDate;

    // Holds the entry by reference; the entries above outlive the array, so the references stay
    // valid through the loop.
    struct Case {
        const char* what;
        const TInptAutoUpLoadInfoSet& entry;
        DateTime now;
        bool due;
    };
    const Case cases[] = {
        {"daily, next day before the time", daily, DateTime::FromParts(2026, 12, 13, 22, 59, 59),
         false},
        {"daily, exactly at the time", daily, DateTime::FromParts(2026, 12, 13, 23, 0, 0), false},
        {"daily, next day after the time", daily, DateTime::FromParts(2026, 12, 13, 23, 0, 1),
         true},
        {"daily, same day after the time", daily, DateTime::FromParts(2026, 12, 12, 23, 30, 0),
         false},
        {"daily, days later in the morning", daily, DateTime::FromParts(2026, 12, 15, 8, 0, 0),
         false},
        {"minutes, 14:59 later", minutes, DateTime::FromParts(2026, 12, 13, 10, 14, 59), false},
        {"minutes, 15:00 later", minutes, DateTime::FromParts(2026, 12, 13, 10, 15, 0), true},
        {"minutes, clock turned back 15 minutes", minutes,
         DateTime::FromParts(2026, 12, 13, 9, 45, 0), true},
        {"seconds, 29 later", seconds, DateTime::FromParts(2026, 12, 13, 10, 0, 29), false},
        {"seconds, 30 later", seconds, DateTime::FromParts(2026, 12, 13, 10, 0, 30), true},
        {"manual never", manual, DateTime::FromParts(2027, 1, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDue(c.entry, c.now), c.due) << c.what;
}

/// A data port that keeps only what is logged.
class LogPort final : public data::DataPort {
public:
    // One logged call, keeping only the text and the title.
    struct Entry {
        std::string text, title;
    };
    // Every WriteLog call in arrival order, so tests can compare the exact sequence of lines.
    std::vector<Entry> entries;

    // Every override except WriteLog throws through Unused, so a test fails if IsUploadHost
    // reaches any query, statement or server call.
    void Rows(int, std::span<const SqlArg>, MemTable&) override { Unused(); }
    void BoundRows(int, const std::map<std::string, Variant>&, MemTable&,
                   const std::string&) override {
        Unused();
    }
    void BoundTextRows(const std::string&, const std::map<std::string, Variant>&, MemTable&,
                       const std::string&) override {
        Unused();
    }
    void Execute(int, std::span<const SqlArg>) override { Unused(); }
    void BoundExecute(int, const std::map<std::string, Variant>&, const std::string&) override {
        Unused();
    }
    // Unused is marked noreturn, which lets the value-returning overrides compile without a return
    // statement.
    std::string StatementText(int, std::span<const SqlArg>) override { Unused(); }
    void TextRows(const std::string&, MemTable&) override { Unused(); }
    bool Pick(const data::PickRequest&, data::PickedRow&) override { Unused(); }
    // The leading int and string arguments are dropped; only text and title are compared.
    void WriteLog(int, const std::string&, const std::string& text,
                  const std::string& title) override {
        entries.push_back({text, title});
    }
    std::string DatabaseName() override { Unused(); }
    int CompareDBVersion(const std::string&) override { Unused(); }
    DateTime ServerNow() override { Unused(); }

private:
    [[noreturn]] static void Unused() { throw VxError("not expected here"); }
};

// IsUploadHost always logs one line with the setting, the machine name and the reported address.
// An exact, case-sensitive match on the name or the reported address returns true without
// resolving. Otherwise it resolves the machine name once and logs the addresses one by one,
// numbered from 1, stopping at the first match. "second card" therefore logs two addresses, while
// "another machine" logs all three and returns false.
TEST(UploadHostTest, NameOrReportedAddressDecideWithoutResolvingElseEachAddressIsTried) {
    const Workstation ws{"WS-07", "192.168.1.7"};
    struct Case {
        const char* what;
        const char* hostIp;
        bool isHost;
        int resolved; ///< how often the resolver was asked
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"machine name",
         "WS-07",
         true,
         0,
         {"设置上传IP=WS-07, Config_HostName=WS-07, Config_HostIp=192.168.1.7"}},
        {"reported address",
         "192.168.1.7",
         true,
         0,
         {"设置上传IP=192.168.1.7, Config_HostName=WS-07, Config_HostIp=192.168.1.7"}},
        {"second card",
         "10.1.0.7",
         true,
         1,
         {"设置上传IP=10.1.0.7, Config_HostName=WS-07, Config_HostIp=192.168.1.7",
          "本机IP1=192.168.1.7", "本机IP2=10.1.0.7"}},
        {"another machine",
         "10.1.0.8",
         false,
         1,
         {"设置上传IP=10.1.0.8, Config_HostName=WS-07, Config_HostIp=192.168.1.7",
          "本机IP1=192.168.1.7", "本机IP2=10.1.0.7", "本机IP3=127.0.1.1"}},
        {"letter case counts",
         "ws-07",
         false,
         1,
         {"设置上传IP=ws-07, Config_HostName=WS-07, Config_HostIp=192.168.1.7",
          "本机IP1=192.168.1.7", "本机IP2=10.1.0.7", "本机IP3=127.0.1.1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogPort log;
        int resolved = 0;
        // Fake resolver: counts its calls, checks that it is asked only for the workstation's
        // name, and always returns three addresses, the second of which matches "second card".
        const auto resolve = [&](const std::string& name) {
            ++resolved;
            EXPECT_EQ(name, "WS-07");
            return std::vector<std::string>{"192.168.1.7", "10.1.0.7", "127.0.1.1"};
        };
        EXPECT_EQ(IsUploadHost(c.hostIp, ws, log, resolve), c.isHost);
        EXPECT_EQ(resolved, c.resolved);
        std::vector<std::string> texts;
        for (const auto& entry : log.entries)
            texts.push_back(entry.text);
        EXPECT_EQ(texts, c.logged);
        // Every line after the first carries the same title; the first line's title is not
        // checked.
        for (std::size_t i = 1; i < log.entries.size(); ++i)
            EXPECT_EQ(log.entries[i].title, "本机IP");
    }
}

// Uses the real system resolver, so this test depends on the host's name service.
TEST(UploadHostTest, TheSystemResolverAnswersDottedAddresses) {
    const auto addresses = ResolveAddresses("localhost");
    ASSERT_FALSE(addresses.empty());
    // rfind with position 0 only matches at the start, so this is a starts-with test for "127.".
    EXPECT_EQ(addresses[0].rfind("127.", 0), 0u) << addresses[0];
    // A name under the reserved .invalid domain yields an empty list, and no exception is raised.
    EXPECT_TRUE(ResolveAddresses("no-such-host.invalid").empty());
}

TEST(UploadLogTest, LinesCarryTheTimeAndTheLogIsEmptiedPastAThousandLines) {
    // The clock function fixes every line's time prefix to "08:05:09 ".
    UploadLog log([] { return DateTime::FromParts(2026, 12, 13, 8, 5, 9); });
    std::vector<std::pair<bool, std::string>> changes;
    log.SetOnChange(
        [&](bool emptied, const std::string& line) { changes.emplace_back(emptied, line); });
    log.Add("上传完毕");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"08:05:09 上传完毕"});
    // Brings the log to 1001 lines; reaching that count does not yet empty it.
    for (int i = 1; i <= 1000; ++i)
        log.Add(std::to_string(i));
    EXPECT_EQ(log.Lines().size(), 1001u);
    EXPECT_FALSE(changes.back().first);
    // The 1002nd line first empties the log, so only this line remains. The change callback
    // reports that emptying along with the new line.
    log.Add("next");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"08:05:09 next"});
    EXPECT_TRUE(changes.back().first);
    EXPECT_EQ(changes.back().second, "08:05:09 next");
    // With a single line, Text() equals that line with nothing appended.
    EXPECT_EQ(log.Text(), "08:05:09 next");
}

// Method 0 enables the time and host boxes, method 1 the interval and host boxes, and method 2
// none.
TEST(AutoUploadOptionTest, EachMethodEnablesItsBoxesAndTakesItsValues) {
    struct Case {
        int method;
        OptionEnabling enabling;
    };
    for (const Case& c : {Case{0, {true, false, true}}, Case{1, {false, true, true}},
                          Case{2, {false, false, false}}}) {
        const OptionEnabling e = EnablingOf(c.method);
        EXPECT_EQ(e.uploadTime, c.enabling.uploadTime) << c.method;
        EXPECT_EQ(e.interval, c.enabling.interval) << c.method;
        EXPECT_EQ(e.hostIp, c.enabling.hostIp) << c.method;
    }

    TInptAutoUpLoadInfoSet stored;
    stored.IAA01 = 4;
    stored.UpLoadMethod = PeriodicUpload;
    stored.UpLoadInterval = 20;
    stored.IntervalUnit = 1;
    stored.UploadTime = At(22, 0);
    stored.HostIP = "old";
    stored.LastUpLoadDate = DateTime::FromParts(2026, 12, 1, 1, 2, 3);
    stored.AutoPreCheckout = true;

    OptionValues values;
    values.uploadTime = At(6, 30);
    // Deliberately not a number, to show the periodic method's fallback in ApplyValues.
    values.interval = "abc";
    values.unit = 0;
    values.hostIp = " 10.0.0.9 ";
    values.preCheckout = true;

    values.method = DailyUpload;
    // The daily method takes the time, the trimmed host and the pre-checkout flag, and keeps the
    // stored last-upload date.
    TInptAutoUpLoadInfoSet s = ApplyValues(values, stored);
    EXPECT_EQ(s.UpLoadMethod, DailyUpload);
    EXPECT_EQ(TimeOfDayText(s.UploadTime), "06:30:00");
    EXPECT_EQ(s.UpLoadInterval, 20); // not the daily method's business
    EXPECT_EQ(s.HostIP, "10.0.0.9");
    EXPECT_TRUE(s.AutoPreCheckout);
    EXPECT_EQ(s.LastUpLoadDate, stored.LastUpLoadDate);

    values.method = PeriodicUpload;
    s = ApplyValues(values, stored);
    // "abc" falls back to 60, and the unit comes from the values (0) rather than the stored 1.
    EXPECT_EQ(s.UpLoadInterval, 60);
    EXPECT_EQ(s.IntervalUnit, 0);
    values.interval = "45";
    EXPECT_EQ(ApplyValues(values, stored).UpLoadInterval, 45);

    values.method = ManualUpload;
    // The manual method clears the host and the pre-checkout flag, whatever the dialog held.
    s = ApplyValues(values, stored);
    EXPECT_EQ(s.UpLoadMethod, ManualUpload);
    EXPECT_EQ(s.HostIP, "");
    EXPECT_FALSE(s.AutoPreCheckout);

    // Manual settings show an unticked box; a scheduled method without an address asks.
    TInptAutoUpLoadInfoSet manual;
    manual.AutoPreCheckout = true;
    EXPECT_FALSE(ValuesOf(manual).preCheckout);
    // The stored interval of 20 comes back as text for the edit box.
    EXPECT_EQ(ValuesOf(stored).interval, "20");
    values.hostIp = " ";
    values.method = DailyUpload;
    // A blank host needs an answer only when a scheduled method is chosen.
    EXPECT_TRUE(NeedsHostIp(values));
    values.method = ManualUpload;
    EXPECT_FALSE(NeedsHostIp(values));
}

} // namespace
} // namespace vx::inptmanage
