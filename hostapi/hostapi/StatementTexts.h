#pragma once
// What a statement text that the host hands out by SQL number means beyond SQL: the host's
// repository answers an unknown or empty number with a text that says so, and every caller
// must refuse such a text instead of running it.
#include <string_view>

namespace vx::hostapi {

/// True when `text` is the host's answer for a number it holds no statement for.
inline bool ReportsUnknownStatement(std::string_view text) {
    return text.find("为空") != std::string_view::npos ||
           text.find("不存在") != std::string_view::npos;
}

} // namespace vx::hostapi
