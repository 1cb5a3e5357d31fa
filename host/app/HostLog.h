#pragma once
// The host's log: one file a day under <home>/log, and stderr when verbose.
#include <string>

namespace vx::host {

class HostLog {
public:
    HostLog(std::string logDir, bool verbose);
    void Write(int level, const std::string& module, const std::string& source,
               const std::string& title, const std::string& text);
    std::string TodayFile() const;

private:
    std::string m_dir;
    bool m_verbose;
};

} // namespace vx::host
