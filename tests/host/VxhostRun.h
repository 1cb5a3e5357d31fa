#pragma once
// The built vxhost started in a child process, as a script starts it. A run that waits for a
// person would hang the suite: "timeout" ends it as a failure.
#include "support/ShellRun.h"

#include <filesystem>
#include <string>

namespace vx::host {

using ProgramRun = test::ShellRun;

/// Runs `program` on `home` with `arguments`; `environment` goes before it ("env" syntax). A
/// program killed by a signal exits 128 + the signal (as "timeout" reports it).
inline ProgramRun RunVxhost(const std::filesystem::path& program, const std::filesystem::path& home,
                            const std::string& arguments, const std::string& environment = {}) {
    return test::RunShell("env " + environment + " timeout 120 " + program.string() + " --home " +
                          home.string() + " " + arguments);
}

} // namespace vx::host
