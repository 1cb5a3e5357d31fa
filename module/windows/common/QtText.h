#pragma once
// The module's texts (UTF-8) as Qt strings, for captions, cells and messages of the windows.
#include <QString>

#include <string>

namespace vx::windows {

inline QString Q(const char* text) {
    return QString::fromUtf8(text);
}

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace vx::windows
