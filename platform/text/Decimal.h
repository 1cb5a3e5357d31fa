#pragma once
// Decimal digit strings of numbers and the text forms built on them (fixed, exponent, general).
// Internal to the platform: Format, Currency and Variant share these so that every number prints
// with the same rounding (half away from zero on the decimal digits) and never through the locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace vx::decimal {

/// value = d1.d2d3...dn * 10^exponent; no leading or trailing zeros; zero has count 0.
struct Digits {
    static constexpr int Capacity = 340; // every digit of the largest double integer
    bool negative = false;
    int count = 0;
    int exponent = 0;
    char digits[Capacity];

    bool IsZero() const { return count == 0; }
};

/// The digits of a finite double: exact for integers, 41 significant digits otherwise, which is
/// enough to tell a true tie from a near one at any precision the format language offers.
Digits OfDouble(double value);
/// The shortest digits that read back as the same double.
Digits ShortestOfDouble(double value);
/// A scaled integer: `scaled` / 10^scaleDigits, exact.
Digits OfScaled(std::int64_t scaled, int scaleDigits);

/// Orders two decimals by value: -1, 0 or 1.
int CompareDigits(const Digits& a, const Digits& b);

/// Keeps `significant` digits, rounding half away from zero; 0 or less may leave zero or carry
/// to 1.
void RoundToSignificant(Digits& d, int significant);

/// "-1234.50", or with thousands "-1,234.50"; rounds to `decimals` first.
void AppendFixed(std::string& out, Digits d, int decimals, std::string_view thousands = {});
/// "1.23450000000000E+003": `precision` significant digits, a signed exponent of at least three.
void AppendExponent(std::string& out, Digits d, int precision);
/// Rounds to `precision` significant digits and drops trailing zeros; the exponent form
/// ("1.5E-7", "1E20") when the exponent reaches `precision` or falls below -5.
void AppendGeneral(std::string& out, Digits d, int precision);
/// AppendGeneral without rounding: every digit of `d`, the exponent form from `threshold` on.
void AppendGeneralUnrounded(std::string& out, const Digits& d, int threshold);

/// Text of infinities and NaN, or nullptr for a finite value.
const char* NonFiniteText(double value);

} // namespace vx::decimal
