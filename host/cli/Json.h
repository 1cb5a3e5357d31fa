#pragma once
// Just enough JSON output for the command line: strings escaped, objects in one line.
#include <string>
#include <string_view>

namespace vx::host {

std::string JsonString(std::string_view text);

} // namespace vx::host
