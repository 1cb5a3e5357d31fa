#pragma once
// What the window host does with the data module when the extension starts, changes settings
// and ends. The frame knows no data module: the module's entry installs the steps; without
// them, and without a data module, every step does nothing.
#include <vector>

namespace vx {

class TVxForm;

class DataModuleHooks {
public:
    virtual ~DataModuleHooks() = default;
    /// When the extension starts, before the adapter's own start.
    virtual void Connect() {}
    /// After a start with the host bound.
    virtual void LogFormats() {}
    /// When the extension ends, after its windows were freed.
    virtual void Disconnect() {}
    /// Settings kind 10.
    virtual void Reconnect() {}
    /// Settings kind 1: edit fonts, then every open window takes the host font.
    virtual void ApplyHostFonts(const std::vector<TVxForm*>& windows) {}
    /// Settings kind 2: look and feel and the edit button style.
    virtual void ApplyHostLook() {}
};

/// Installs the steps; they are not owned and must outlive every extension object. Null
/// installs the steps that do nothing.
void SetDataModuleHooks(DataModuleHooks* hooks);
/// The installed steps.
DataModuleHooks& DataModule();

} // namespace vx
