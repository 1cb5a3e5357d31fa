#include "values/Currency.h"

#include "errors/VxError.h"
#include "text/Decimal.h"
#include "text/Utf8.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vx {
namespace {

using Wide = __int128;

constexpr Wide Int64Max = std::numeric_limits<std::int64_t>::max();
constexpr int ScaleDigits = 4;

std::int64_t PowerOfTen(int n) {
    std::int64_t p = 1;
    while (n-- > 0) {
        p *= 10;
    }
    return p;
}

/// Divides rounding half away from zero; `divisor` > 0.
Wide DivideRounded(Wide value, Wide divisor) {
    Wide q = value / divisor;
    const Wide r = value % divisor;
    const Wide twice = (r < 0 ? -r : r) * 2;
    if (twice >= divisor) {
        q += value < 0 ? -1 : 1;
    }
    return q;
}

std::optional<std::int64_t> FitsInt64(Wide value) {
    if (value > Int64Max || value < -Int64Max - 1) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

/// The digits of a decimal as the integer `mantissa` * 10^`exponent`, sign aside.
struct DecimalParts {
    bool negative = false;
    Wide mantissa = 0;
    int exponent = 0;
};

/// Scales mantissa * 10^exponent to four decimals, rounding half away from zero.
std::optional<std::int64_t> ToScaled(const DecimalParts& parts) {
    const int shift = parts.exponent + ScaleDigits;
    Wide scaled = parts.mantissa;
    if (shift < 0) {
        scaled = -shift > 38 ? 0 : DivideRounded(scaled, [&] {
            Wide p = 1;
            for (int i = 0; i < -shift; ++i) {
                p *= 10;
            }
            return p;
        }());
    } else {
        for (int i = 0; i < shift && scaled != 0; ++i) {
            scaled *= 10;
            if (scaled > Int64Max + 1) {
                return std::nullopt;
            }
        }
    }
    return FitsInt64(parts.negative ? -scaled : scaled);
}

/// Reads "[+-]digits[.digits]" with at least one digit. The parts keep 37 significant digits;
/// dropping the rest cannot change a rounding to four decimals, so they only move the exponent.
std::optional<DecimalParts> ReadDecimal(std::string_view text) {
    DecimalParts parts;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        parts.negative = text[i] == '-';
        ++i;
    }
    int digitsSeen = 0;
    int kept = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        ++digitsSeen;
        if (kept < 37) {
            parts.mantissa = parts.mantissa * 10 + (c - '0');
            kept += parts.mantissa != 0 ? 1 : 0;
            parts.exponent -= point ? 1 : 0;
        } else {
            parts.exponent += point ? 0 : 1;
        }
    }
    if (digitsSeen == 0) {
        return std::nullopt;
    }
    return parts;
}

/// The shortest decimal that reads back as `value`: money typed as 1.00005 means 1.00005.
DecimalParts ShortestParts(double value) {
    const decimal::Digits d = decimal::ShortestOfDouble(value);
    DecimalParts parts;
    parts.negative = d.negative;
    for (int i = 0; i < d.count; ++i) {
        parts.mantissa = parts.mantissa * 10 + (d.digits[i] - '0');
    }
    parts.exponent = d.count == 0 ? 0 : d.exponent - (d.count - 1);
    return parts;
}

[[noreturn]] void RaiseOutOfRange(double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    throw VxError("数值 '" + std::string(buf, r.ptr) + "' 超出货币的范围");
}

} // namespace

Currency Currency::FromDouble(double value) {
    if (!std::isfinite(value) || std::fabs(value) > 1e15) {
        RaiseOutOfRange(value);
    }
    // Fast path: away from a half-way point, rounding the scaled double gives what rounding the
    // double's shortest decimal gives (the scaled product is exact to far below 0.25 there).
    if (std::fabs(value) < 1e11) {
        const double product = value * Scale;
        const double nearest = std::nearbyint(product);
        if (std::fabs(product - nearest) < 0.25)
            return FromScaled(static_cast<std::int64_t>(nearest));
    }
    const auto scaled = ToScaled(ShortestParts(value));
    if (!scaled) {
        RaiseOutOfRange(value);
    }
    return FromScaled(*scaled);
}

std::optional<Currency> Currency::Parse(std::string_view text) {
    const auto parts = ReadDecimal(TrimView(text));
    if (!parts) {
        return std::nullopt;
    }
    const auto scaled = ToScaled(*parts);
    if (!scaled) {
        return std::nullopt;
    }
    return FromScaled(*scaled);
}

std::string Currency::ToString() const {
    const bool negative = m_scaled < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(m_scaled) : static_cast<std::uint64_t>(m_scaled);
    char buf[32];
    char* p = buf;
    if (negative) {
        *p++ = '-';
    }
    p = std::to_chars(p, buf + sizeof buf, magnitude / Scale).ptr;
    std::uint64_t fraction = magnitude % Scale;
    if (fraction != 0) {
        *p++ = '.';
        for (std::uint64_t unit = Scale / 10; unit > 0 && fraction != 0; unit /= 10) {
            *p++ = char('0' + fraction / unit);
            fraction %= unit;
        }
    }
    return std::string(buf, p);
}

Currency Currency::Round(int decimals) const {
    if (decimals < 0 || decimals > ScaleDigits) {
        throw std::invalid_argument("Currency::Round: decimals must be 0..4");
    }
    const std::int64_t unit = PowerOfTen(ScaleDigits - decimals);
    const Wide rounded = DivideRounded(m_scaled, unit) * unit;
    const auto scaled = FitsInt64(rounded);
    if (!scaled) {
        throw VxError("金额 '" + ToString() + "' 舍入后超出货币的范围");
    }
    return FromScaled(*scaled);
}

Currency Currency::MultipliedBy(double factor) const {
    if (!std::isfinite(factor)) {
        RaiseOutOfRange(factor);
    }
    // The factor as its shortest decimal, so a ratio of 0.3 multiplies by exactly 3/10.
    DecimalParts parts = ShortestParts(factor);
    const Wide digits = parts.mantissa; // at most 17 digits: the product fits in 128 bits
    parts.mantissa = digits * (m_scaled < 0 ? -Wide(m_scaled) : Wide(m_scaled));
    parts.negative = parts.negative != (m_scaled < 0);
    parts.exponent -= ScaleDigits; // the scaled integer already carries four decimals
    const auto scaled = ToScaled(parts);
    if (!scaled) {
        throw VxError("金额 '" + ToString() + "' 乘以系数后超出货币的范围");
    }
    return FromScaled(*scaled);
}

} // namespace vx
