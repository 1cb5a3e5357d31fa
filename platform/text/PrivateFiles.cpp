/*
 * Creates folders and files with owner-only modes and appends lines through POSIX calls.
 * Descriptor closes each opened descriptor on every exit, and ThrowErrno turns errno into a
 * std::system_error naming the path. A mode applies only when the call itself creates the entry,
 * and the process umask can still clear bits.
 */
#include "text/PrivateFiles.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace fs = std::filesystem;

namespace {

constexpr mode_t PrivateFileMode = 0600;
constexpr mode_t PrivateFolderMode = 0700;

// Must run right after the failing call, before anything else can change errno.
[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

/// A descriptor that is closed however the caller leaves.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    /// Closes now, so that a failing close is seen.
    int Close() { return ::close(std::exchange(m_fd, -1)); }

private:
    int m_fd;
};

} // namespace

void CreatePrivateFolders(const std::string& folder) {
    if (folder.empty())
        return;
    const fs::path path(folder);
    std::error_code ec;
    // An existing directory ends the recursion with its mode untouched; ec is ignored, so a failed
    // check falls through to mkdir.
    if (fs::is_directory(path, ec))
        return;
    // Parents are created first, from the root down; the comparison stops at the root, whose
    // parent is itself.
    if (path.has_parent_path() && path.parent_path() != path)
        CreatePrivateFolders(path.parent_path().string());
    // EEXIST is not an error, so a folder that appeared meanwhile is accepted.
    if (::mkdir(path.c_str(), PrivateFolderMode) != 0 && errno != EEXIST)
        ThrowErrno(folder);
}

bool CreatePrivateFile(const std::string& file) {
    // O_EXCL makes create-if-absent atomic: an existing file fails with EEXIST and returns false,
    // its mode unchanged.
    Descriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, PrivateFileMode));
    if (fd.Get() >= 0)
        return true;
    if (errno == EEXIST)
        return false;
    ThrowErrno(file);
}

void AppendPrivateLine(const std::string& file, const std::string& line) {
    Descriptor fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, PrivateFileMode));
    if (fd.Get() < 0)
        ThrowErrno(file);
    // Line and line feed share one buffer, so they are written together.
    std::string text = line + '\n';
    const char* data = text.data();
    std::size_t left = text.size();
    // write may write fewer bytes than asked or be interrupted; the loop retries after EINTR and
    // continues from the written count.
    while (left > 0) {
        const ssize_t written = ::write(fd.Get(), data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(file);
        }
        data += written;
        left -= std::size_t(written);
    }
    // Closing explicitly reports a failing close instead of losing it in the destructor.
    if (fd.Close() != 0)
        ThrowErrno(file);
}

} // namespace vx
