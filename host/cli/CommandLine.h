#pragma once
// vxhost [--db URL] [--user LOGIN] [--home DIR] [--set KEY=VALUE]... [--verbose] [COMMAND ...]
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx::host {

struct CommandLine {
    std::string db;
    std::string user;
    std::string home;
    std::vector<std::pair<std::string, std::string>> settings;
    bool verbose = false;
    std::string command; ///< empty: the main window
    std::vector<std::string> args;

    /// The value following `--name` among the command's arguments.
    std::optional<std::string> Option(const std::string& name) const;
    bool Flag(const std::string& name) const;
    /// The command's arguments that are neither options nor option values.
    std::vector<std::string> Positional(const std::vector<std::string>& valueOptions) const;
};

/// Throws std::invalid_argument with a usage text on bad input.
CommandLine ParseCommandLine(const std::vector<std::string>& argv);
std::string UsageText();
/// The home folder: --home, else $VXHOST_HOME, else ~/.vxhost.
std::string ResolveHome(const std::string& option);

} // namespace vx::host
