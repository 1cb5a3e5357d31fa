#pragma once
// The built vxhost started in a child process, as a script starts it: its exit code and what it
// printed. A run that waits for a person would hang the suite: "timeout" ends it as a failure.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace vx::host {

struct ProgramRun {
    int exitCode = -1;
    std::string output; ///< stdout and stderr together
};

/// Runs `program` on `home` with `arguments`; `environment` goes before it ("env" syntax). A
/// program killed by a signal exits 128 + the signal (as "timeout" reports it).
inline ProgramRun RunVxhost(const std::filesystem::path& program, const std::filesystem::path& home,
                            const std::string& arguments, const std::string& environment = {}) {
    const std::string command = "env " + environment + " timeout 120 " + program.string() +
                                " --home " + home.string() + " " + arguments + " 2>&1";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace vx::host
