#pragma once
// UTF-8 <-> GBK (code page 936) for files that Windows-side programs read.
#include <string>
#include <string_view>

namespace vx {

/// Throws VxError when a character has no GBK form.
std::string Utf8ToGbk(std::string_view utf8);
/// Throws VxError on a byte sequence that is not GBK.
std::string GbkToUtf8(std::string_view gbk);

} // namespace vx
