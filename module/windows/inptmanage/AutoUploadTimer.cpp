/*
 * Decides on each timer tick which scheduled fee-upload entries are due and runs them one at a
 * time. The constructor connects the QTimer timeout to Tick through RunGuarded. Switch takes the
 * machine lock before the timer starts, and turning off stops the timer and then releases the
 * lock. Tick stops the timer and passes each due entry of m_list to RunEntry, which reads the
 * stored settings again, checks that this workstation is still the host, runs AutoUploadRun and,
 * for a daily entry, saves only the last upload time. m_running is set around a run, so Tick skips
 * while it is set and Switch refuses.
 */
#include "windows/inptmanage/AutoUploadTimer.h"

#include "errors/VxError.h"
#include "frame/ActionGuard.h"
#include "text/Format.h"

#include <cstdlib>

namespace vx::inptmanage {

bool IsDue(const TInptAutoUpLoadInfoSet& entry, const vx::DateTime& now) {
    if (entry.UpLoadMethod == PeriodicUpload) {
        // std::llabs makes the distance positive either way, so a last upload later than now also
        // counts as time passed. Example: minutes, interval 60, last run 10:00:00. At 10:59:59
        // that is 3599999 ms / 60000 = 59, not due; at 11:00:00 it is 60, due.
        const std::int64_t ms = std::llabs(now.UnixMs() - entry.LastUpLoadDate.UnixMs());
        const std::int64_t passed = entry.IntervalUnit != 0 ? ms / 1000 : ms / 60000;
        return passed >= entry.UpLoadInterval;
    }
    if (entry.UpLoadMethod == DailyUpload) {
        // Both times of day are milliseconds since their own midnight. Example: upload 23:00, last
        // upload yesterday; at 23:00:00 it is not due (strict >), at 23:00:01 it is due, and again
        // only on a later day.
        const std::int64_t timeOfDay = now.UnixMs() - now.DatePart().UnixMs();
        const std::int64_t uploadTime =
            entry.UploadTime.UnixMs() - entry.UploadTime.DatePart().UnixMs();
        return now.DatePart() > entry.LastUpLoadDate.DatePart() && timeOfDay > uploadTime;
    }
    // ManualUpload, and any other method value, is never due.
    return false;
}

AutoUploadTimer::AutoUploadTimer(const windows::ClerkContext& context, AutoUploadWindow& window,
                                 std::vector<TInptAutoUpLoadInfoSet> list, HostTest isHost,
                                 std::string workstationAddress, AutoUploadRun::Clock now,
                                 InsuranceLog insuranceLog, std::string lockPath)
    : m_context(context), m_window(window), m_list(std::move(list)), m_isHost(std::move(isHost)),
      m_workstationAddress(std::move(workstationAddress)), m_now(std::move(now)),
      m_insuranceLog(std::move(insuranceLog)), m_lock(std::move(lockPath)) {
    m_timer.setInterval(IntervalMs);
    // A tick comes from the event loop: whatever escapes it is shown, never thrown into Qt.
    QObject::connect(&m_timer, &QTimer::timeout,
                     [this] { RunGuarded(nullptr, [this] { Tick(); }); });
}

// Releases the lock and stops the timer, so a destroyed window does not keep the machine lock.
AutoUploadTimer::~AutoUploadTimer() {
    Shutdown();
}

void AutoUploadTimer::Switch(bool on) {
    // The refusal comes before the no-op check, so even a switch to the current state throws while
    // a run is in progress.
    if (m_running)
        throw VxError("正在执行计划任务，请稍候再操作！");
    if (on == On())
        return;
    if (on) {
        // The lock is taken first, so the timer starts only once it is held. With an empty list
        // the lock is held and On() is true, but no tick ever runs.
        m_lock.Acquire();
        if (!m_list.empty())
            m_timer.start(IntervalMs);
    } else {
        m_timer.stop();
        m_lock.Release();
    }
}

void AutoUploadTimer::Shutdown() {
    m_timer.stop();
    m_lock.Release();
}

void AutoUploadTimer::LogBoth(const std::string& source, const std::string& title,
                              const std::string& text) {
    m_context.Data().WriteLog(0, source, text, title);
    if (m_insuranceLog)
        m_insuranceLog(source, title, text);
}

void AutoUploadTimer::Tick() {
    // A tick that arrives while a run is still in progress does nothing.
    if (m_running)
        return;
    // Stopping first keeps ticks from piling up during a long run. Restart's destructor starts the
    // timer again only while the lock is held.
    m_timer.stop();
    // Whatever happens in the tick, the busy flag is cleared and the timer goes on.
    struct Restart {
        AutoUploadTimer& timer;
        ~Restart() {
            timer.m_running = false;
            timer.m_window.SetBusy(false);
            if (timer.On())
                timer.m_timer.start(IntervalMs);
        }
    } restart{*this};
    if (m_insuranceLog)
        m_insuranceLog("Timer", "Timer函数", "进入");
    for (std::size_t i = 0; i < m_list.size(); ++i) {
        // The clock is read again for each entry, so a long run of an earlier entry shifts the
        // time later entries are judged by.
        if (IsDue(m_list[i], m_now()))
            RunEntry(m_list[i]);
        LogBoth(
            "Timer", "While",
            vx::Format("I=%d, InptAutoUpLoadInfoSetList.Count=%d", {int(i), int(m_list.size())}));
    }
}

// `entry` refers into m_list, so the fresh settings and any time the run sets stay there for later
// ticks.
void AutoUploadTimer::RunEntry(TInptAutoUpLoadInfoSet& entry) {
    const vx::DateTime now = m_now();
    TInptAutoUpLoadInfoSet fresh;
    SettingsStore store(m_context.Data());
    try {
        // What is stored now decides, not what the window read at its opening.
        fresh = ReadSettings(entry.IAA01, store.StoredText(entry.IAA01).value_or(std::string()),
                             m_workstationAddress, now);
    } catch (const std::exception& e) {
        LogBoth("AutoUpLoad", "读取自动上传设置", e.what());
        return;
    }
    if (!fresh.Scheduled() || !m_isHost(fresh.HostIP)) {
        LogBoth("AutoUpLoad", "读取自动上传设置",
                vx::Format("保险机构(%d)已不在本机自动上传", {entry.IAA01}));
        return;
    }
    // A periodic entry counts from this window's last run; only a daily one is stored.
    if (fresh.UpLoadMethod == PeriodicUpload)
        fresh.LastUpLoadDate = entry.LastUpLoadDate;
    // Replaced even when not due, so later ticks judge by the stored settings.
    entry = fresh;
    if (!IsDue(entry, now))
        return;
    m_running = true;
    try {
        AutoUploadRun run(m_context, m_window, m_insuranceLog, m_now);
        run.Run(entry);
    } catch (const VxAbort&) {
    } catch (const std::exception& e) {
        // Any other error goes to both logs and to the window's log, and no time is saved.
        LogBoth("AutoUpLoad", "自动上传出错", e.what());
        m_window.Log().Add(e.what());
        m_running = false;
        return;
    }
    m_running = false;
    if (entry.UpLoadMethod != DailyUpload)
        return;
    try {
        // Saves whatever LastUpLoadDate the entry holds after the run. A failed save is only
        // logged.
        store.SaveLastUpload(entry.IAA01, entry.LastUpLoadDate);
    } catch (const std::exception& e) {
        LogBoth("AutoUpLoad", "保存自动上传时间", e.what());
    }
}

} // namespace vx::inptmanage
