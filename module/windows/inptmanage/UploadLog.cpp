/*
 * Keeps the upload log's timestamped lines and passes each change to the window's handler.
 */
#include "windows/inptmanage/UploadLog.h"

#include "windows/inptmanage/AutoUploadSettings.h"

namespace vx::inptmanage {

void UploadLog::Add(const std::string& message) {
    // The check comes before adding, so a full log reaches 1001 lines; the next Add empties it,
    // keeps only the new line and tells the handler emptied = true.
    const bool emptied = m_lines.size() > MaxLines;
    if (emptied)
        m_lines.clear();
    m_lines.push_back(TimeOfDayText(m_now()) + " " + message);
    if (m_onChange)
        m_onChange(emptied, m_lines.back());
}

void UploadLog::Clear() {
    m_lines.clear();
    if (m_onChange)
        m_onChange(true, std::string());
}

std::string UploadLog::Text() const {
    std::string text;
    for (const std::string& line : m_lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

} // namespace vx::inptmanage
