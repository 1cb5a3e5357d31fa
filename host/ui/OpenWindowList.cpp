/*
 * Keeps the module windows in the order they were shown and updates the list from each window
 * notification through Apply. Shown adds a window or renames it. Activated marks one window active
 * and adds it if it is unknown. Closed erases it. Each path reports whether anything changed, so
 * the caller redraws the window menu only on real changes.
 */
#include "ui/OpenWindowList.h"

#include <algorithm>
#include <utility>

namespace vx::host {

using hostapi::FormNotification;

bool OpenWindowList::Apply(const hostapi::VxFormInfo& info) {
    // Handle 0 is the value Newest returns for an empty list, so it is never stored.
    if (info.Handle == 0)
        return false;
    switch (static_cast<FormNotification>(info.Kind)) {
    case FormNotification::Shown:
        return Add(info);
    case FormNotification::Activated:
        return Activate(info);
    case FormNotification::Closed:
        return Remove(info.Handle);
    }
    // Reached for a Kind outside the enum's three values, since the raw integer is cast without a
    // check.
    return false;
}

const OpenWindow* OpenWindowList::Find(VxHandle handle) const {
    auto it = std::find_if(m_windows.begin(), m_windows.end(),
                           [handle](const OpenWindow& w) { return w.handle == handle; });
    return it == m_windows.end() ? nullptr : &*it;
}

OpenWindow* OpenWindowList::FindMutable(VxHandle handle) {
    return const_cast<OpenWindow*>(std::as_const(*this).Find(handle));
}

bool OpenWindowList::Add(const hostapi::VxFormInfo& info) {
    if (OpenWindow* known = FindMutable(info.Handle)) {
        // An empty caption on a repeated Shown keeps the old caption rather than blanking it.
        if (info.Caption.empty() || known->caption == info.Caption)
            return false;
        known->caption = info.Caption;
        return true;
    }
    m_windows.push_back({info.Handle, info.Caption, false});
    return true;
}

bool OpenWindowList::Activate(const hostapi::VxFormInfo& info) {
    bool changed = false;
    // Add reports true for a new entry; the loop below then makes changed true if any active flag
    // flips.
    if (!FindMutable(info.Handle))
        changed = Add(info);
    for (OpenWindow& w : m_windows) {
        const bool active = w.handle == info.Handle;
        // Every entry is still visited and assigned once changed is true; the short-circuit only
        // skips the comparison.
        changed = changed || w.active != active;
        w.active = active;
    }
    return changed;
}

bool OpenWindowList::Remove(VxHandle handle) {
    const auto before = m_windows.size();
    // Erases every entry with this handle, although Add never stores the same handle twice.
    std::erase_if(m_windows, [handle](const OpenWindow& w) { return w.handle == handle; });
    return m_windows.size() != before;
}

} // namespace vx::host
