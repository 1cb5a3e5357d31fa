#pragma once
// The module's two entry points, also callable in-process by tests.
#include "hostapi/Interfaces.h"

namespace vx::module {
/// Binds the host and constructs the extension object; a failed host check still hands out
/// the object, with Initialized false and the reason in LastError.
vx::HRESULT CreateInstance(vx::hostapi::IVXExtention** extension,
                           vx::hostapi::IVxApplication* application);
/// Ends the module's use: the bridge disconnects and is destroyed.
int ReleaseInstance();
/// Hands the host's look, as the data module holds it after settings kind 1 (edit fonts) or 2
/// (look and feel, grid colours, image lists), on to the base windows and the grids.
void PublishHostLook(int kind);
/// A grid's failure (an edit its table refused, a failing handler) is shown as the windows'
/// action guard shows failures.
void ShowGridErrorsThroughTheGuard();
} // namespace vx::module
