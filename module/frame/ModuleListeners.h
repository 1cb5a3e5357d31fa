#pragma once
#include <string>

class TVxApplication;

/// Registers the module's lifecycle listeners, in the order they must be told.
void RegisterModuleListeners(TVxApplication& bridge);
/// The full path of the module's own library file.
std::string ModuleFileName();
