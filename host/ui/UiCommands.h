#pragma once
// The commands that show windows.
#include "cli/CommandLine.h"

namespace vx::host {

class HostApplication;

/// No command: the main window with the module's menu, until it is closed.
int RunMainWindow(HostApplication& host, const CommandLine& line);

/// `open N [--text T] [--screenshot FILE]`: opens module window N in the main window. With
/// --screenshot, saves a PNG of the window and ends; else runs like the main window.
/// Exit codes: 0 done, 1 no window or no picture, 2 module not initialised, 3 the module failed.
int RunOpenCommand(HostApplication& host, const CommandLine& line);

} // namespace vx::host
