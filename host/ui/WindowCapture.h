#pragma once
// Opens one module window and saves a picture of it, the way a clerk would see it. Dialogs
// that the module runs modally are pictured while they are up and then cancelled, so that a
// scripted run never waits for a person.
#include <iosfwd>
#include <string>

namespace vx::host {

class HostMainWindow;
class OpenWindowList;

enum CaptureExit { CaptureSaved = 0, CaptureNoPicture = 1, CaptureModuleFailed = 3 };

/// Sends Execute(code, 0, text) through `window` (which holds the module) and writes a PNG of
/// the window it opened to `file`: the newest window in `windows` (its sub-window when
/// embedded), else the newest new sub-window or top-level window. Reports go to `out`/`err`.
CaptureExit OpenAndCapture(HostMainWindow& window, const OpenWindowList& windows, int code,
                           const std::string& text, const std::string& file, std::ostream& out,
                           std::ostream& err);

} // namespace vx::host
