#pragma once
// Takes a window's busy text away however the scope ends (an unset `busy` shows nothing).
#include <functional>
#include <string>

namespace vx::windows {

struct HideBusy {
    std::function<void(const std::string&)> busy;
    ~HideBusy() {
        if (busy)
            busy({});
    }
};

} // namespace vx::windows
