#pragma once
// Exact money: a 64-bit integer scaled by 10^4 (four decimals), as the database keeps it.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency FromScaled(std::int64_t scaled) {
        Currency c;
        c.m_scaled = scaled;
        return c;
    }
    static constexpr Currency FromInt(std::int64_t units) { return FromScaled(units * Scale); }
    /// Rounds half away from zero to four decimals, reading the double as the shortest decimal
    /// that gives it back (1.00005 becomes 1.0001). Throws VxError for NaN, infinities and
    /// values beyond the currency range.
    static Currency FromDouble(double value);
    /// Parses "-12.3456", "12", "12.5", " 12.50 "; more than four decimals round half away from
    /// zero.
    static std::optional<Currency> Parse(std::string_view text);

    constexpr std::int64_t Scaled() const { return m_scaled; }
    double ToDouble() const { return static_cast<double>(m_scaled) / Scale; }
    /// Decimal text with "." and at most four decimals, trailing zeros dropped: "12.5", "-3",
    /// "0.0001".
    std::string ToString() const;
    /// Rounds to `decimals` places (0..4, else std::invalid_argument), half away from zero.
    Currency Round(int decimals) const;

    friend constexpr Currency operator+(Currency a, Currency b) {
        return FromScaled(a.m_scaled + b.m_scaled);
    }
    friend constexpr Currency operator-(Currency a, Currency b) {
        return FromScaled(a.m_scaled - b.m_scaled);
    }
    friend constexpr Currency operator-(Currency a) { return FromScaled(-a.m_scaled); }
    Currency& operator+=(Currency o) {
        m_scaled += o.m_scaled;
        return *this;
    }
    Currency& operator-=(Currency o) {
        m_scaled -= o.m_scaled;
        return *this;
    }
    /// Multiplies by a factor (a ratio) and rounds half away from zero to four decimals; the
    /// factor counts as its shortest decimal, so 0.3 is exactly three tenths. Throws VxError on
    /// overflow or a factor that is not finite.
    Currency MultipliedBy(double factor) const;
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    std::int64_t m_scaled = 0;
};

} // namespace vx
