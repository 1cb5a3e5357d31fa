#pragma once
// A command line run in a child process as a script runs it: its exit code and what it printed
// (stdout and stderr together).
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace vx::test {

struct ShellRun {
    int exitCode = -1; ///< -1 when it did not exit by itself
    std::string output;
};

inline ShellRun RunShell(const std::string& command) {
    ShellRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace vx::test
