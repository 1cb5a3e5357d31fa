#pragma once
// The schedule of the automatic upload while the management window is open: the switch that
// takes the machine's lock, the 2-second timer, and each tick's decision which institutions are
// due. A daily entry runs once a day after its time and its last upload is saved; a periodic
// entry runs when its interval has passed since the last run of this window, and nothing is
// saved. Before a due entry runs, its settings are read again from the database, so a change
// made meanwhile is what runs, and the save after the run changes only the last upload time.
#include "windows/inptmanage/AutoUploadRun.h"
#include "windows/inptmanage/MachineLock.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace vx::inptmanage {

/// Whether `entry` is due at `now`: daily, a later day than the last upload and past the
/// upload time; periodic, at least the interval (whole minutes or seconds) since the last.
bool IsDue(const TInptAutoUpLoadInfoSet& entry, const vx::DateTime& now);

class AutoUploadTimer {
public:
    static constexpr int IntervalMs = 2000;
    static constexpr const char* StartCaption = "开启费用明细自动上传";
    static constexpr const char* StopCaption = "停止费用明细自动上传";
    /// Is this workstation the upload host of a settings' HostIP.
    using HostTest = std::function<bool(const std::string& hostIp)>;

    AutoUploadTimer(const windows::ClerkContext& context, AutoUploadWindow& window,
                    std::vector<TInptAutoUpLoadInfoSet> list, HostTest isHost,
                    std::string workstationAddress, AutoUploadRun::Clock now,
                    InsuranceLog insuranceLog, std::string lockPath = MachineLock::DefaultPath());
    ~AutoUploadTimer();
    AutoUploadTimer(const AutoUploadTimer&) = delete;
    AutoUploadTimer& operator=(const AutoUploadTimer&) = delete;

    const std::vector<TInptAutoUpLoadInfoSet>& List() const { return m_list; }
    /// Whether the switch is on (lock held).
    bool On() const { return m_lock.Held(); }
    /// Whether a run is in progress.
    bool Running() const { return m_running; }
    /// The caption the switch shows now.
    const char* Caption() const { return On() ? StopCaption : StartCaption; }

    /// The switch pressed down (`on`) or released. Refused while a run is in progress
    /// ("正在执行计划任务，请稍候再操作！"); on takes the machine's lock (its messages) and starts
    /// the timer; off gives the lock back and stops it. Afterwards show On() and Caption():
    /// a refused switch stays as it was.
    void Switch(bool on);
    /// The switch off without refusal, as the window is destroyed.
    void Shutdown();

    /// One timer tick: the timer stops, every due entry runs, the timer restarts (when on).
    /// Errors of a run are logged and end only that run.
    void Tick();
    /// The Qt timer, started while on; the window needs nothing else of it.
    QTimer& Timer() { return m_timer; }

private:
    void RunEntry(TInptAutoUpLoadInfoSet& entry);
    void LogBoth(const std::string& source, const std::string& title, const std::string& text);

    const windows::ClerkContext& m_context;
    AutoUploadWindow& m_window;
    std::vector<TInptAutoUpLoadInfoSet> m_list;
    HostTest m_isHost;
    std::string m_workstationAddress;
    AutoUploadRun::Clock m_now;
    InsuranceLog m_insuranceLog;
    MachineLock m_lock;
    QTimer m_timer;
    bool m_running = false;
};

} // namespace vx::inptmanage
