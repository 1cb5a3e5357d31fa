#pragma once
// The conformance check of an insurance driver library: what the module relies on, tried the
// way the module's manager reaches a driver (the host's component loader, the host as the
// driver's application). Every call into the driver runs in a child process with a time limit,
// so a driver that crashes or hangs is reported instead of taking the checker with it.
//
// Checked: the two exports; that the object is created; 100004 answers with
// /Root/Param@IsImplement, consistent with what each command does (a command answering 0 is not
// provided); each command answers 0, 1, 2 or 3, with a LastError on 3; an answer of 1 is XML
// with the sections the module reads; an empty or malformed request neither crashes nor hangs.
// The commands that only read at the centre are also tried with a well-formed request (an
// unknown request id, a day long past), so that an answer of 1 is checked for what the module
// reads from it (the transaction query's TransInfo row with its State).
#include "hostapi/Interfaces.h"

#include <functional>
#include <string>
#include <vector>

namespace vx::host {

struct DriverCheckOptions {
    int institution = 1;   ///< the parameter of every call (IAA01)
    int timeoutMs = 10000; ///< per call into the driver
};

enum class CheckLevel { Pass, Warning, Failure };

struct CheckLine {
    CheckLevel level;
    std::string text;
};

struct DriverCheckReport {
    std::vector<CheckLine> lines;

    bool Passed() const;
    int Failures() const;
    /// One line per check ("[通过]", "[警告]", "[失败]"), then the verdict.
    std::string Text() const;
    /// True when a failure line contains `part` (for callers that look for one reason).
    bool HasFailure(const std::string& part) const;
};

/// Checks the library at `file` (any path). `application` is handed to the driver as its host
/// and may be null.
DriverCheckReport CheckDriver(const std::string& file, hostapi::IVxApplication* application,
                              const DriverCheckOptions& options = {});

/// How a child process ended.
struct IsolatedRun {
    enum class End { Finished, Crashed, TimedOut };
    End end = End::Finished;
    int signal = 0;     ///< for Crashed: the signal, or 0 when it exited without an answer
    std::string output; ///< what `work` returned (Finished only)
};

/// Runs `work` in a forked child and brings its returned text back; the child is killed after
/// `timeoutMs`. The child leaves with _exit: nothing of the parent is cleaned up twice.
IsolatedRun RunIsolated(const std::function<std::string()>& work, int timeoutMs);

} // namespace vx::host
