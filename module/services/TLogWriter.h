#pragma once
// The insurance module's own daily log: one text file per day in "SIlog" beside the host
// program (or under the host's work folder when the program folder is read-only). Lines are
// written in UTF-8. A write that fails never reaches the caller: it goes to the host log at
// level 5 instead, because logging must not break a settlement or an upload.
#include "values/DateTime.h"

#include <functional>
#include <string>

namespace vx {

namespace hostapi {
struct VxPathInfo;
}

class TLogWriter final {
public:
    using Clock = std::function<vx::DateTime()>;

    /// `logFolder` ends with a separator or not; it is created on the first write.
    TLogWriter(std::string moduleFileName, std::string logFolder, std::string prefix = {});

    /// Appends "<module> HH:NN:SS <message>" to today's file; failures go to the host log.
    void Write(const std::string& message);
    /// Write of "(source)[step]:text".
    void WriteEvent(const std::string& source, const std::string& step, const std::string& text);

    /// The file for the day of `when`: folder + prefix + "YYYY-MM-DD.txt".
    std::string FileNameFor(const vx::DateTime& when) const;
    const std::string& LogFolder() const { return m_logFolder; }
    const std::string& ModuleFileName() const { return m_moduleFileName; }
    /// Replaces the clock (local time by default), so a day change can be reproduced.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    /// "<BinPath>SIlog/" when that folder can be created and written, else "<WorkPath>SIlog/".
    static std::string ChooseLogFolder(const vx::hostapi::VxPathInfo& paths);

private:
    void AppendLine(const std::string& fileName, const std::string& line);
    static void ReportFailure(const std::string& fileName, const std::string& reason);

    std::string m_moduleFileName;
    std::string m_logFolder;
    std::string m_prefix;
    Clock m_clock;
};

/// The module's log writer, created on first use from the host's paths; throws VxError when
/// the module has no host bridge.
TLogWriter& LogWriter();
/// Frees the log writer (module unload); the next LogWriter() creates it again.
void DestroyLogWriter();

} // namespace vx
