#pragma once
// A window's "busy filling" flag raised for a scope and lowered however the scope ends, so that
// the handlers it quiets wake up again even after a failure.
namespace vx::windows {

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ScopedFlag() { m_flag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace vx::windows
