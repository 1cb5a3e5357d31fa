#pragma once
// The two ways the registry shows a window.
class QDialog;

namespace vx {

/// Runs a window modally and returns its modal result with the host's values: 1 OK, 2 Cancel
/// (also for a plain reject, Escape or the close button), 3 Abort, 4 Retry, 5 Ignore, 6 Yes,
/// 7 No. Returns 2 without showing when the host has terminated the module. The caller frees
/// the window afterwards.
int ShowFormModal(QDialog& form);

/// Shows a window as an ordinary, maximised window. A TCForm embeds itself into the host's
/// client area on the way. The window frees itself when it is closed.
void ShowFormOrdinary(QDialog& form);

} // namespace vx
