#pragma once
// The one-per-machine lock of the automatic fee upload: at most one process of the machine
// uploads by itself. It is an exclusive flock on a file in a fixed place, so the kernel drops
// it when the holding process ends in any way, and a crashed upload never blocks the next.
// Two locks of the same process exclude each other as well (each opens the file anew).
#include <string>

namespace vx::inptmanage {

class MachineLock {
public:
    static constexpr const char* Name = "VXInsurance_AutoUpLoad";

    /// `path` of the lock file; DefaultPath() for the machine's one.
    explicit MachineLock(std::string path = DefaultPath());
    ~MachineLock();
    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;

    /// Takes the lock. Raises "创建住院病人费用明细自动上传互斥对象失败！" when the file cannot
    /// be opened, "不能在同一台机器上同时开启多个自动上传任务！" when another holder has it.
    void Acquire();
    /// Gives it back; nothing when not held.
    void Release();
    bool Held() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

    /// The machine's lock file: "/tmp/" + Name + ".lock".
    static std::string DefaultPath();

private:
    std::string m_path;
    int m_fd = -1;
};

} // namespace vx::inptmanage
