#pragma once
// The templates the generator starts from; the dialog shows them as editable pages and the
// generator uses the text as it stands there.
#include <string>

namespace vx::driverproject {

/// The main unit "uMain.h": the driver class with every hook ready to override.
const std::string& MainUnitTemplate();
/// The project template "CMakePresets.json", with the ::::GUID, ::::DPRNAME,
/// ::::VANTORIX_PATH and ::::INSURE_NAME placeholders.
const std::string& ProjectTemplate();

} // namespace vx::driverproject
