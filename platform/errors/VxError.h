#pragma once
// The module's two kinds of failure: a message for the user, and a silent abort.
#include <stdexcept>
#include <string>

namespace vx {

/// An ordinary failure carrying a Chinese message (UTF-8) meant for the user.
class VxError : public std::runtime_error {
public:
    explicit VxError(const std::string& message) : std::runtime_error(message) {}
    const std::string& Message() const noexcept { return m_message; }

private:
    // what() already holds it; a copy keeps Message() cheap and reference-returning.
    std::string m_message = what();
};

/// Ends an operation without showing anything; every boundary swallows it.
class VxAbort : public std::exception {
public:
    const char* what() const noexcept override { return "operation aborted"; }
};

/// Throws a VxError built with the module's format language.
[[noreturn]] void RaiseError(const std::string& message);

} // namespace vx
