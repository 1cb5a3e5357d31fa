#pragma once
#include "cli/CommandLine.h"

namespace vx::host {

class HostApplication;

/// `exec CODE [--param N] [--text T | --text-file F] [--json]`; returns the exit code.
int RunExecCommand(HostApplication& host, const CommandLine& line);

/// `init-demo [--size small|large]`: creates or resets the demo database named by --db;
/// progress on stderr, a summary on stdout. Returns the exit code.
int RunInitDemoCommand(HostApplication& host, const CommandLine& line);

/// `sql N [ARG...] [--json]`: runs statement N of the repository with the arguments typed by
/// their placeholders (texts quoted, never spliced) and prints its rows. Returns the exit code.
int RunSqlCommand(HostApplication& host, const CommandLine& line);

} // namespace vx::host
