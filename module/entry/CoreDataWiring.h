#pragma once
// What the window host does with the data module when the extension starts, changes settings
// and ends. Every step does nothing when there is no data module.
#include <string>
#include <vector>

namespace vx {

class DataModuleHooks;
class TVxForm;

/// The steps below as the window host's hooks.
DataModuleHooks& CoreDataModuleHooks();

/// Mode 1: the host's connection object; otherwise an own connection from the host's string
/// with the command time-out of the option ".TimeOut" (30 seconds by default).
void ConnectCoreDataModule();
void LogCoreDataModuleFormats();
void DisconnectCoreDataModule();
void ReconnectCoreDataModule();
/// Settings kind 1: edit fonts, then every open window takes the host font.
void ApplyHostFonts(const std::vector<TVxForm*>& windows);
/// Settings kind 2: look and feel and the edit button style from the host.
void ApplyHostLookAndEditStyle();
/// The command time-out an option value gives: whole seconds, 30 when it is no number.
int CommandTimeoutFromOption(const std::string* value);

} // namespace vx
