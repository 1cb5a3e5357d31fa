#pragma once
// The content of the upload log page: one line per message, "HH:MM:SS " + message. It never
// grows without end: past 1000 lines it is emptied before the next line goes in.
#include "values/DateTime.h"

#include <functional>
#include <string>
#include <vector>

namespace vx::inptmanage {

class UploadLog {
public:
    static constexpr std::size_t MaxLines = 1000;
    using Clock = std::function<vx::DateTime()>;
    /// Told after each line: whether the log was emptied first, and the line added; Clear
    /// tells (true, "").
    using ChangeHandler = std::function<void(bool emptied, const std::string& line)>;

    explicit UploadLog(Clock now = vx::DateTime::Now) : m_now(std::move(now)) {}

    /// Adds "HH:MM:SS " + message.
    void Add(const std::string& message);
    void Clear();
    const std::vector<std::string>& Lines() const { return m_lines; }
    /// The lines joined by "\n", as the memo shows them.
    std::string Text() const;
    /// The window's memo follows the log through this handler.
    void SetOnChange(ChangeHandler handler) { m_onChange = std::move(handler); }

private:
    Clock m_now;
    ChangeHandler m_onChange;
    std::vector<std::string> m_lines;
};

} // namespace vx::inptmanage
