/*
 * Makes a quoted JSON string literal from driverproject's escaped text.
 */
#include "cli/Json.h"

#include "project/TextEscapes.h"

namespace vx::host {

std::string JsonString(std::string_view text) {
    return "\"" + driverproject::JsonString(text) + "\"";
}

} // namespace vx::host
