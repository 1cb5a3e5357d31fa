#pragma once
// The module's printf-like format language:
//   %[index:][-][width][.precision]type   with types d s f n e g x, and %% for "%".
// `index` selects an argument by position and moves the implicit position after it; "*" may
// stand for width or precision (taken from the next argument). Defaults as the original:
// f and n 2 decimals, g 15 significant digits, e 15 digits with a three-digit exponent;
// "." decimal point; n groups thousands with the thousand separator ("," unless a program fixes
// it otherwise, see SetThousandSeparator). Never touches the process locale.
// Details: precision pads d and x with zeros, truncates s, is clamped to 18 for f and n and to
// 2..17 significant digits for e and g (19 for currency and integers, which are exact); width
// counts characters, not bytes; a "*" width below zero counts as its absolute value, a "*"
// precision below zero as none. Numbers round half away from zero on their exact decimal value;
// currency prints from its scaled integer, so it is always exact.
#include "values/Variant.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace vx {

/// Throws VxError when the format is malformed, an argument is missing, or its type does not
/// fit the specifier (d and x take integers, f n e g numbers or currency, s texts).
std::string Format(std::string_view format, std::span<const Variant> args);
inline std::string Format(std::string_view format, std::initializer_list<Variant> args) {
    return Format(format, std::span<const Variant>(args.begin(), args.size()));
}

/// The separator that %n puts between groups of three digits, for the whole program; empty
/// means none. Programs set it once at start, before any text is formatted.
void SetThousandSeparator(std::string separator);
const std::string& ThousandSeparator();

/// The shortest text that reads back as the same double, with "." and no grouping; the
/// exponent form ("1.5E-7", "1E20") below 1E-5 and from 1E15 on; "NAN", "INF", "-INF".
std::string FloatToText(double value);

} // namespace vx
