#include "app/HostLog.h"

#include "db/ConnectionString.h"
#include "text/PrivateFiles.h"
#include "values/DateTime.h"

#include <filesystem>
#include <iostream>

namespace vx::host {

HostLog::HostLog(std::string logDir, bool verbose) : m_dir(std::move(logDir)), m_verbose(verbose) {
    try {
        CreatePrivateFolders(m_dir);
    } catch (const std::exception& e) {
        std::cerr << "无法建立日志目录: " << e.what() << std::endl;
    }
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
    // The log holds patient data: readable by its owner only.
    try {
        AppendPrivateLine(TodayFile(), line);
    } catch (const std::exception& e) {
        std::cerr << "无法写入日志: " << e.what() << std::endl;
    }
    if (m_verbose)
        std::cerr << line << std::endl;
}

} // namespace vx::host
