#include "app/HostLog.h"

#include "db/ConnectionString.h"
#include "values/DateTime.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace vx::host {

HostLog::HostLog(std::string logDir, bool verbose) : m_dir(std::move(logDir)), m_verbose(verbose) {
    std::error_code ec;
    std::filesystem::create_directories(m_dir, ec);
}

std::string HostLog::TodayFile() const {
    return (std::filesystem::path(m_dir) / ("vxhost-" + DateTime::Now().ToDateText() + ".log"))
        .string();
}

void HostLog::Write(int level, const std::string& module, const std::string& source,
                    const std::string& title, const std::string& text) {
    // Connection strings and statements may carry passwords; they never reach a log in clear.
    const std::string line = DateTime::Now().ToDateTimeText() + " [" + std::to_string(level) +
                             "] " + module + "/" + source + " " + title + ": " +
                             db::MaskSecrets(text);
    std::ofstream out(TodayFile(), std::ios::app);
    out << line << "\n";
    if (m_verbose) std::cerr << line << std::endl;
}

} // namespace vx::host
