/*
 * Turns doubles and scaled integers into Digits and writes them back as fixed, scientific or
 * general text. A Digits value is a sign, a run of significant digit characters without leading or
 * trailing zeros, and the power of ten of the first digit. Zero has no digits and exponent 0, and
 * 123.45 is digits 12345 with exponent 2. OfDouble, ShortestOfDouble and OfScaled build the
 * digits, and RoundToSignificant cuts them with half-up rounding. Every Append function except
 * AppendGeneralUnrounded rounds a copy before writing, and CompareDigits orders values by sign,
 * exponent, then digits.
 */
#include "text/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vx::decimal {
namespace {

// Above 2^53 every double is an integer, so its fixed text is exact and short enough.
constexpr double ExactIntegerLimit = 9007199254740992.0;
// Gives 41 significant digits: one before the point and DoubleDigits - 1 after it.
constexpr int DoubleDigits = 41;

void TrimTrailingZeros(Digits& d) {
    while (d.count > 0 && d.digits[d.count - 1] == '0') {
        --d.count;
    }
}

/// Reads what std::to_chars wrote: "[-]ddd[.ddd][e±xx]".
Digits ParseCharsOutput(const char* begin, const char* end) {
    Digits d;
    const char* p = begin;
    if (p < end && *p == '-') {
        d.negative = true;
        ++p;
    }
    // "-1.2500e+02" gives sign -, digits 12500 with one before the point and exponent 0 + 2 = 2,
    // trimmed to 125. "0.00123" skips the integer zero and two fraction zeros, so its exponent is
    // -2 - 1 = -3.
    int integerDigits = 0;
    bool seenPoint = false;
    bool leading = true;
    int skippedFraction = 0; // zeros after the point before the first significant digit
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            seenPoint = true;
            continue;
        }
        if (leading && *p == '0') {
            skippedFraction += seenPoint ? 1 : 0;
            continue;
        }
        leading = false;
        // Digits past Capacity are dropped but still counted in integerDigits, so the exponent
        // stays right.
        if (d.count < Digits::Capacity) {
            d.digits[d.count++] = *p;
        }
        integerDigits += seenPoint ? 0 : 1;
    }
    int exponent = 0;
    if (p < end && *p == 'e') {
        // from_chars does not accept a leading '+', so it is skipped; a '-' is read as part of the
        // number.
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    }
    d.exponent = integerDigits > 0 ? integerDigits - 1 + exponent : -skippedFraction - 1 + exponent;
    TrimTrailingZeros(d);
    // An all-zero input has no digits and is given exponent 0.
    if (d.count == 0) {
        d.exponent = 0;
    }
    return d;
}

// Writes the exponent's magnitude, left-padded with zeros to minDigits, so 5 with 3 gives "005";
// the caller writes the sign.
void AppendExponentDigits(std::string& out, int exponent, int minDigits) {
    char buf[8];
    const auto r = std::to_chars(buf, buf + sizeof buf, exponent < 0 ? -exponent : exponent);
    for (int n = int(r.ptr - buf); n < minDigits; ++n) {
        out.push_back('0');
    }
    out.append(buf, r.ptr);
}

char DigitAt(const Digits& d, int index) {
    // Positions outside the stored digits read as '0', which supplies trailing integer zeros and
    // leading or trailing fraction zeros.
    return (index >= 0 && index < d.count) ? d.digits[index] : '0';
}

void AppendIntegerPart(std::string& out, const Digits& d, std::string_view thousands) {
    // Values below 1 print a single 0. Otherwise exponent + 1 digits are written, with the
    // separator before each group of three from the right. Digits 1234567 with exponent 6 and ","
    // give 1,234,567, and digits 12 with exponent 4 give 12000.
    if (d.IsZero() || d.exponent < 0) {
        out.push_back('0');
        return;
    }
    const int length = d.exponent + 1;
    for (int i = 0; i < length; ++i) {
        if (!thousands.empty() && i > 0 && (length - i) % 3 == 0) {
            out.append(thousands);
        }
        out.push_back(DigitAt(d, i));
    }
}

} // namespace

Digits OfDouble(double value) {
    char buf[Digits::Capacity + 32];
    // Magnitudes of 2^53 and above are written as fixed integers, and smaller ones in scientific
    // form with 40 digits after the point.
    const auto r = std::fabs(value) >= ExactIntegerLimit
                       ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0)
                       : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                       DoubleDigits - 1);
    return ParseCharsOutput(buf, r.ptr);
}

Digits ShortestOfDouble(double value) {
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back to the same double.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return ParseCharsOutput(buf, r.ptr);
}

Digits OfScaled(std::int64_t scaled, int scaleDigits) {
    Digits d;
    d.negative = scaled < 0;
    // The magnitude as unsigned, so that the smallest int64 keeps its digits.
    std::uint64_t magnitude =
        d.negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    char buf[24] = {};
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
    const int length = int(r.ptr - buf);
    std::memcpy(d.digits, buf, length);
    // -12345 with scaleDigits 2 is -123.45: digits 12345 with exponent 5 - 1 - 2 = 2. Zero gets no
    // digits.
    d.count = magnitude == 0 ? 0 : length;
    d.exponent = magnitude == 0 ? 0 : length - 1 - scaleDigits;
    TrimTrailingZeros(d);
    return d;
}

int CompareDigits(const Digits& a, const Digits& b) {
    const int signA = a.IsZero() ? 0 : (a.negative ? -1 : 1);
    const int signB = b.IsZero() ? 0 : (b.negative ? -1 : 1);
    // Differing signs, or two zeros, settle the order without looking at digits.
    if (signA != signB || signA == 0) {
        return signA < signB ? -1 : (signA > signB ? 1 : 0);
    }
    // Same sign: compare magnitudes, then flip for negatives.
    int magnitude = 0;
    // Digits start with a non-zero digit, so a larger exponent means a larger magnitude.
    if (a.exponent != b.exponent) {
        magnitude = a.exponent < b.exponent ? -1 : 1;
    } else {
        const int n = std::max(a.count, b.count);
        // Missing digits count as '0', so the shorter run is padded for the comparison.
        for (int i = 0; i < n && magnitude == 0; ++i) {
            const char da = DigitAt(a, i);
            const char db = DigitAt(b, i);
            magnitude = da < db ? -1 : (da > db ? 1 : 0);
        }
    }
    // Multiplying by the sign reverses the order for negatives.
    return signA * magnitude;
}

void RoundToSignificant(Digits& d, int significant) {
    if (significant >= d.count) {
        return;
    }
    // A negative count keeps nothing and yields zero.
    if (significant < 0) {
        d.count = 0;
        d.exponent = 0;
        return;
    }
    // Rounds half-up on the first dropped digit. Digits 1996 kept to 3 drop a 6, the nines carry,
    // and the result is digits 2 with the exponent unchanged, so 1996 becomes 2000.
    const bool up = d.digits[significant] >= '5';
    d.count = significant;
    if (up) {
        int i = significant - 1;
        while (i >= 0 && d.digits[i] == '9') {
            --i;
        }
        // With significant 0 nothing is kept, so a first digit of 5 or more also ends here: 0.7
        // kept to 0 digits becomes 1.
        if (i < 0) {
            // All nines (or nothing kept): the value becomes the next power of ten.
            d.digits[0] = '1';
            d.count = 1;
            d.exponent += 1;
            return;
        }
        d.digits[i] += 1;
        d.count = i + 1;
    }
    TrimTrailingZeros(d);
    if (d.count == 0) {
        d.exponent = 0;
    }
}

void AppendFixed(std::string& out, Digits d, int decimals, std::string_view thousands) {
    if (!d.IsZero()) {
        // Keeps the digits down to the decimals-th fraction place. 0.7 with 0 decimals keeps 0
        // significant digits and rounds to 1, while 0.004 with 2 decimals keeps 0 digits and
        // becomes zero.
        RoundToSignificant(d, d.exponent + 1 + decimals);
    }
    // A value rounded to zero prints without a minus, so -0.004 with 2 decimals gives 0.00.
    if (d.negative && !d.IsZero()) {
        out.push_back('-');
    }
    AppendIntegerPart(out, d, thousands);
    if (decimals <= 0) {
        return;
    }
    out.push_back('.');
    for (int k = 1; k <= decimals; ++k) {
        // Fraction digit k sits at index exponent + k; for 123.45, with exponent 2, the first
        // decimal is index 3.
        out.push_back(d.IsZero() ? '0' : DigitAt(d, d.exponent + k));
    }
}

// Always writes precision mantissa digits (zero-padded), an explicit exponent sign and at least
// three exponent digits, so 12345 with precision 3 gives 1.23E+004.
void AppendExponent(std::string& out, Digits d, int precision) {
    RoundToSignificant(d, precision);
    if (d.negative && !d.IsZero()) {
        out.push_back('-');
    }
    out.push_back(DigitAt(d, 0));
    out.push_back('.');
    for (int i = 1; i < precision; ++i) {
        out.push_back(DigitAt(d, i));
    }
    out.push_back('E');
    out.push_back(d.exponent < 0 ? '-' : '+');
    // Zero prints exponent 000 whatever its stored exponent.
    AppendExponentDigits(out, d.IsZero() ? 0 : d.exponent, 3);
}

void AppendGeneral(std::string& out, Digits d, int precision) {
    RoundToSignificant(d, precision);
    AppendGeneralUnrounded(out, d, precision);
}

void AppendGeneralUnrounded(std::string& out, const Digits& d, int threshold) {
    if (d.IsZero()) {
        out.push_back('0');
        return;
    }
    if (d.negative) {
        out.push_back('-');
    }
    const int x = d.exponent;
    // Switches to scientific form when the exponent reaches threshold or falls below -5, with no
    // padding and no plus sign. 1.5e20 with threshold 15 gives 1.5E20, and 0.0000012 gives 1.2E-6.
    if (x >= threshold || x < -5) {
        out.push_back(d.digits[0]);
        if (d.count > 1) {
            out.push_back('.');
            out.append(d.digits + 1, d.count - 1);
        }
        out.push_back('E');
        if (x < 0) {
            out.push_back('-');
        }
        AppendExponentDigits(out, x, 1);
        return;
    }
    // Exponent -3 with digits 12 gives 0.0012.
    if (x < 0) {
        out.append("0.");
        out.append(std::size_t(-x - 1), '0');
        out.append(d.digits, d.count);
        return;
    }
    // Integer digits are padded with zeros past the stored ones, and any remaining digits follow
    // the point, so digits 125 with exponent 1 give 12.5.
    for (int i = 0; i <= x; ++i) {
        out.push_back(DigitAt(d, i));
    }
    if (d.count > x + 1) {
        out.push_back('.');
        out.append(d.digits + x + 1, d.count - x - 1);
    }
}

// Returns null for finite values, which tells callers to format the digits instead.
const char* NonFiniteText(double value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    return nullptr;
}

} // namespace vx::decimal
