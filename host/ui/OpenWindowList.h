#pragma once
// The module windows the host knows from window notifications, in the order they were shown;
// the main window's window menu lists them. Headless, so the bookkeeping is tested alone.
#include "hostapi/Records.h"

#include <string>
#include <vector>

namespace vx::host {

struct OpenWindow {
    VxHandle handle = 0;
    std::string caption;
    bool active = false;
};

class OpenWindowList {
public:
    /// Kind 0 adds the window (or renames it when known), 1 marks it the only active one
    /// (adding it when it was never announced), 2 removes it. Returns whether the list changed.
    /// A notification without a handle, or of another kind, changes nothing.
    bool Apply(const hostapi::VxFormInfo& info);

    const std::vector<OpenWindow>& Windows() const { return m_windows; }
    /// The most recently shown window that is still open; 0 when none.
    VxHandle Newest() const { return m_windows.empty() ? 0 : m_windows.back().handle; }
    const OpenWindow* Find(VxHandle handle) const;

private:
    OpenWindow* FindMutable(VxHandle handle);
    bool Add(const hostapi::VxFormInfo& info);
    bool Activate(const hostapi::VxFormInfo& info);
    bool Remove(VxHandle handle);

    std::vector<OpenWindow> m_windows;
};

} // namespace vx::host
