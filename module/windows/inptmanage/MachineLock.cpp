#include "windows/inptmanage/MachineLock.h"

#include "errors/VxError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::inptmanage {

MachineLock::MachineLock(std::string path) : m_path(std::move(path)) {}

MachineLock::~MachineLock() {
    Release();
}

std::string MachineLock::DefaultPath() {
    // Fixed, not the user's temporary folder: every user's process on the machine must meet
    // the same file.
    return std::string("/tmp/") + Name + ".lock";
}

void MachineLock::Acquire() {
    if (Held())
        return;
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw VxError("创建住院病人费用明细自动上传互斥对象失败！");
    // Whoever creates it lets the other users of the machine open it too.
    ::fchmod(fd, 0666);
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        if (held)
            throw VxError("不能在同一台机器上同时开启多个自动上传任务！");
        throw VxError("创建住院病人费用明细自动上传互斥对象失败！");
    }
    m_fd = fd;
}

void MachineLock::Release() {
    if (!Held())
        return;
    // Closing the only descriptor of the open file drops the lock.
    ::close(m_fd);
    m_fd = -1;
}

} // namespace vx::inptmanage
