/*
 * Converts a tagged value among boolean, integer, floating, money, date-time, text and byte forms,
 * and orders two such values. Each As method switches on the stored type, reads the held
 * alternative with std::get and either converts directly or delegates to another As method, so
 * date-times reach integers and money by way of their serial doubles. Conversions that cannot
 * succeed raise VxError built from a type name or the offending text. Compare puts nulls first,
 * compares equal types natively, hands mixed numbers to CompareNumbers for exact results and
 * otherwise compares text forms.
 */
#include "values/Variant.h"

#include "errors/VxError.h"
#include "text/Decimal.h"
#include "text/Format.h"
#include "text/Utf8.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vx {
namespace {

using Wide = __int128;

// 2^63 as a double: the first value beyond the int64 range.
constexpr double Int64Bound = 9223372036854775808.0;

// Display names used only inside error messages; a value outside the listed cases gets the final
// fallback name.
const char* TypeName(VariantType type) {
    switch (type) {
    case VariantType::Null:
        return "空值";
    case VariantType::Bool:
        return "布尔";
    case VariantType::Int:
        return "整数";
    case VariantType::Int64:
        return "64位整数";
    case VariantType::Double:
        return "浮点数";
    case VariantType::Currency:
        return "货币";
    case VariantType::DateTime:
        return "日期时间";
    case VariantType::Text:
        return "文本";
    case VariantType::Bytes:
        return "字节串";
    }
    return "未知";
}

[[noreturn]] void RaiseCannotConvert(VariantType from, VariantType to) {
    throw VxError(std::string("无法将类型为 (") + TypeName(from) + ") 的值转换为类型 (" +
                  TypeName(to) + ")");
}

[[noreturn]] void RaiseNotA(const std::string& text, const char* what) {
    throw VxError("'" + text + "' 不是有效的" + what + "值");
}

[[noreturn]] void RaiseOutOfRange(const std::string& text, const char* what) {
    throw VxError("'" + text + "' 超出" + what + "的范围");
}

/// A whole decimal integer, optionally signed; nothing else may follow.
std::optional<std::int64_t> ParseInteger(std::string_view text, bool& overflow) {
    // from_chars accepts a minus but not a plus, so a plus is stripped here and a plus followed by
    // a minus is refused.
    overflow = false;
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow is flagged only when the whole text is digits beyond the int64 range, such as
    // twenty nines; "1e30" stops at "e" and is just not an integer, leaving the caller to try a
    // float.
    if (r.ec == std::errc::result_out_of_range && r.ptr == text.data() + text.size()) {
        overflow = true;
        return std::nullopt;
    }
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

/// A decimal number with optional exponent; no "inf", "nan" or hexadecimal forms.
std::optional<double> ParseFloat(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    // After an optional sign the first character must be a digit or a point, which turns away
    // "inf", "nan" and empty or sign-only text before from_chars sees it.
    const std::size_t first = (!text.empty() && text.front() == '-') ? 1 : 0;
    if (text.size() <= first ||
        !(std::isdigit(static_cast<unsigned char>(text[first])) || text[first] == '.')) {
        return std::nullopt;
    }
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // A partial parse fails, so "0x1" and "12abc" give nullopt.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

/// Rounds half to even, as the original's variant conversions did; false when out of range.
bool RoundToInt64(double value, std::int64_t& result) {
    if (!std::isfinite(value)) {
        return false;
    }
    // Worked: 2.5 stays 2 and 3.5 becomes 4; -2.5 floors to -3 with fraction 0.5, -3 is odd, so it
    // becomes -2. The range check follows rounding because the bound is 2^63 exactly.
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
        whole += 1.0;
    }
    if (whole >= Int64Bound || whole < -Int64Bound) {
        return false;
    }
    result = static_cast<std::int64_t>(whole);
    return true;
}

// Returns whole units, not a scaled value: 25000 (2.5) gives 2, 35000 gives 4, -25000 gives -2 and
// 25001 gives 3.
std::int64_t RoundScaledHalfEven(std::int64_t scaled) {
    std::int64_t q = scaled / Currency::Scale;
    const std::int64_t r = scaled % Currency::Scale;
    const std::int64_t twice = (r < 0 ? -r : r) * 2;
    if (twice > Currency::Scale || (twice == Currency::Scale && q % 2 != 0)) {
        q += scaled < 0 ? -1 : 1;
    }
    return q;
}

template <typename T> int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

/// Exact order of a double and an integer; NaN sorts after every number.
int CompareDoubleInt(double d, std::int64_t i) {
    if (std::isnan(d)) {
        return 1;
    }
    // Values at or beyond ±2^63 are settled before the cast, which is only defined inside the
    // int64 range.
    if (d >= Int64Bound) {
        return 1;
    }
    if (d < -Int64Bound) {
        return -1;
    }
    const auto truncated = static_cast<std::int64_t>(d); // exact: |d| < 2^63
    if (truncated != i) {
        return truncated < i ? -1 : 1;
    }
    // Equal whole parts: the sign of the dropped fraction decides, so -2.5 sorts below -2 and 2.5
    // above 2.
    const double fraction = d - static_cast<double>(truncated);
    return fraction < 0 ? -1 : (fraction > 0 ? 1 : 0);
}

int CompareDoubles(double a, double b) {
    // NaN equals NaN and sorts above every number, matching CompareDoubleInt.
    if (std::isnan(a) || std::isnan(b)) {
        return Order(std::isnan(a), std::isnan(b));
    }
    return Order(a, b);
}

bool IsInteger(VariantType t) {
    return t == VariantType::Int || t == VariantType::Int64;
}

} // namespace

bool Variant::IsNumeric() const {
    const VariantType t = Type();
    return t == VariantType::Int || t == VariantType::Int64 || t == VariantType::Double ||
           t == VariantType::Currency;
}

// Text accepts "true" or "false" in any case, then any number, where only zero is false;
// date-times and bytes fall to the default and are refused.
bool Variant::AsBool() const {
    switch (Type()) {
    case VariantType::Null:
        return false;
    case VariantType::Bool:
        return std::get<bool>(m_value);
    case VariantType::Int:
        return std::get<std::int32_t>(m_value) != 0;
    case VariantType::Int64:
        return std::get<std::int64_t>(m_value) != 0;
    case VariantType::Double:
        return std::get<double>(m_value) != 0.0;
    case VariantType::Currency:
        return std::get<Currency>(m_value).Scaled() != 0;
    case VariantType::Text: {
        const std::string& text = std::get<std::string>(m_value);
        const std::string_view t = TrimView(text);
        if (SameTextIgnoringCase(t, "true")) {
            return true;
        }
        if (SameTextIgnoringCase(t, "false")) {
            return false;
        }
        if (const auto number = ParseFloat(t)) {
            return *number != 0.0;
        }
        RaiseNotA(text, "布尔");
    }
    default:
        RaiseCannotConvert(Type(), VariantType::Bool);
    }
}

std::int32_t Variant::AsInt() const {
    if (Type() == VariantType::Int) {
        return std::get<std::int32_t>(m_value);
    }
    // Refused here so the error names Int as the target rather than the Int64 of the call below.
    if (Type() == VariantType::Bytes) {
        RaiseCannotConvert(Type(), VariantType::Int);
    }
    // All other types go through AsInt64, and the range error shows the value's own text form.
    const std::int64_t value = AsInt64();
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        RaiseOutOfRange(AsText(), "整数");
    }
    return static_cast<std::int32_t>(value);
}

std::int64_t Variant::AsInt64() const {
    std::int64_t result = 0;
    switch (Type()) {
    case VariantType::Null:
        return 0;
    case VariantType::Bool:
        return std::get<bool>(m_value) ? 1 : 0;
    case VariantType::Int:
        return std::get<std::int32_t>(m_value);
    case VariantType::Int64:
        return std::get<std::int64_t>(m_value);
    case VariantType::Currency:
        // Money rounds half to even to whole units, unlike Currency's own half away from zero
        // rounding.
        return RoundScaledHalfEven(std::get<Currency>(m_value).Scaled());
    case VariantType::Double:
    // A date-time becomes its serial first: 1970-01-01 12:00 is 25569.5, and 25569 is odd, so it
    // rounds to 25570.
    case VariantType::DateTime:
        if (!RoundToInt64(AsDouble(), result)) {
            RaiseOutOfRange(AsText(), "整数");
        }
        return result;
    case VariantType::Text: {
        const std::string& text = std::get<std::string>(m_value);
        const std::string_view t = TrimView(text);
        bool overflow = false;
        // Integer text is tried first so large values stay exact instead of passing through a
        // double; only then is a float such as "2.5" rounded, here to 2.
        if (const auto value = ParseInteger(t, overflow)) {
            return *value;
        }
        // Overflow skips the float attempt and is reported as out of range, not as bad text.
        const auto number = overflow ? std::nullopt : ParseFloat(t);
        if (overflow || (number && !RoundToInt64(*number, result))) {
            RaiseOutOfRange(text, "整数");
        }
        if (!number) {
            RaiseNotA(text, "整数");
        }
        return result;
    }
    default:
        RaiseCannotConvert(Type(), VariantType::Int64);
    }
}

double Variant::AsDouble() const {
    switch (Type()) {
    case VariantType::Null:
        return 0.0;
    case VariantType::Bool:
        return std::get<bool>(m_value) ? 1.0 : 0.0;
    case VariantType::Int:
        return std::get<std::int32_t>(m_value);
    case VariantType::Int64:
        return static_cast<double>(std::get<std::int64_t>(m_value));
    case VariantType::Double:
        return std::get<double>(m_value);
    case VariantType::Currency:
        return std::get<Currency>(m_value).ToDouble();
    case VariantType::DateTime:
        return std::get<DateTime>(m_value).ToSerial();
    case VariantType::Text: {
        const std::string& text = std::get<std::string>(m_value);
        if (const auto value = ParseFloat(TrimView(text))) {
            return *value;
        }
        RaiseNotA(text, "浮点数");
    }
    default:
        RaiseCannotConvert(Type(), VariantType::Double);
    }
}

Currency Variant::AsCurrency() const {
    switch (Type()) {
    case VariantType::Null:
        return Currency();
    case VariantType::Bool:
        return Currency::FromInt(std::get<bool>(m_value) ? 1 : 0);
    case VariantType::Int:
        return Currency::FromInt(std::get<std::int32_t>(m_value));
    case VariantType::Int64: {
        // FromInt multiplies by Scale, so int64 values beyond ±922337203685477 units are rejected
        // before they could overflow; int32 values always fit.
        const std::int64_t units = std::get<std::int64_t>(m_value);
        if (units > std::numeric_limits<std::int64_t>::max() / Currency::Scale ||
            units < std::numeric_limits<std::int64_t>::min() / Currency::Scale) {
            RaiseOutOfRange(AsText(), "货币");
        }
        return Currency::FromInt(units);
    }
    case VariantType::Double:
    case VariantType::DateTime:
        // Currency::FromDouble raises its own VxError for NaN, infinities and magnitudes above
        // 1e15.
        return Currency::FromDouble(AsDouble());
    case VariantType::Currency:
        return std::get<Currency>(m_value);
    case VariantType::Text: {
        const std::string& text = std::get<std::string>(m_value);
        // Exact decimal parsing comes first, so "0.1" is exactly one tenth and not the nearest
        // double.
        if (const auto value = Currency::Parse(text)) {
            return *value;
        }
        // The exponent form ("1.5E3") is not money text but still a number.
        if (const auto number = ParseFloat(TrimView(text))) {
            return Currency::FromDouble(*number);
        }
        RaiseNotA(text, "货币");
    }
    default:
        RaiseCannotConvert(Type(), VariantType::Currency);
    }
}

DateTime Variant::AsDateTime() const {
    switch (Type()) {
    case VariantType::Null:
        // The default DateTime holds a zero count, which is 1970-01-01 00:00.
        return DateTime();
    case VariantType::DateTime:
        return std::get<DateTime>(m_value);
    case VariantType::Int:
    case VariantType::Int64:
    case VariantType::Double:
    case VariantType::Currency:
        // Numbers are read as serial days; the std::invalid_argument for a serial outside the
        // years 1..9999 becomes a VxError. Bool is not listed and falls to the default.
        try {
            return DateTime::FromSerial(AsDouble());
        } catch (const std::invalid_argument&) {
            RaiseOutOfRange(AsText(), "日期时间");
        }
    case VariantType::Text: {
        const std::string& text = std::get<std::string>(m_value);
        if (const auto value = DateTime::Parse(text)) {
            return *value;
        }
        RaiseNotA(text, "日期时间");
    }
    default:
        RaiseCannotConvert(Type(), VariantType::DateTime);
    }
}

std::string Variant::AsText() const {
    switch (Type()) {
    case VariantType::Null:
        return std::string();
    case VariantType::Bool:
        return std::get<bool>(m_value) ? "True" : "False";
    case VariantType::Int:
        return std::to_string(std::get<std::int32_t>(m_value));
    case VariantType::Int64:
        return std::to_string(std::get<std::int64_t>(m_value));
    case VariantType::Double:
        return FloatToText(std::get<double>(m_value));
    case VariantType::Currency:
        return std::get<Currency>(m_value).ToString();
    case VariantType::DateTime:
        return std::get<DateTime>(m_value).ToText();
    case VariantType::Text:
        return std::get<std::string>(m_value);
    // Bytes are copied one for one into the string with no encoding check.
    case VariantType::Bytes: {
        const Bytes& bytes = std::get<Bytes>(m_value);
        return std::string(bytes.begin(), bytes.end());
    }
    }
    // Reached only for a type value outside the listed cases.
    return std::string();
}

Bytes Variant::AsBytes() const {
    switch (Type()) {
    case VariantType::Null:
        return Bytes();
    case VariantType::Bytes:
        return std::get<Bytes>(m_value);
    case VariantType::Text: {
        const std::string& text = std::get<std::string>(m_value);
        return Bytes(text.begin(), text.end());
    }
    // Other types go through their text form, so Int 12 gives the two bytes of "12".
    default: {
        const std::string text = AsText();
        return Bytes(text.begin(), text.end());
    }
    }
}

int Variant::Compare(const Variant& other) const {
    const VariantType a = Type();
    const VariantType b = other.Type();
    // Null sorts before everything else; two nulls are equal since Order(false, false) is 0.
    if (a == VariantType::Null || b == VariantType::Null) {
        return Order(a != VariantType::Null, b != VariantType::Null);
    }
    if (a == b) {
        switch (a) {
        case VariantType::Bool:
            return Order(std::get<bool>(m_value), std::get<bool>(other.m_value));
        case VariantType::Int:
            return Order(std::get<std::int32_t>(m_value), std::get<std::int32_t>(other.m_value));
        case VariantType::Int64:
            return Order(std::get<std::int64_t>(m_value), std::get<std::int64_t>(other.m_value));
        case VariantType::Double:
            return CompareDoubles(std::get<double>(m_value), std::get<double>(other.m_value));
        case VariantType::Currency:
            return Order(std::get<Currency>(m_value), std::get<Currency>(other.m_value));
        case VariantType::DateTime:
            return Order(std::get<DateTime>(m_value), std::get<DateTime>(other.m_value));
        case VariantType::Text: {
            // std::string::compare orders by bytes, with no case folding or locale.
            const int c =
                std::get<std::string>(m_value).compare(std::get<std::string>(other.m_value));
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case VariantType::Bytes:
            return Order(std::get<Bytes>(m_value), std::get<Bytes>(other.m_value));
        case VariantType::Null:
            return 0;
        }
    }
    // Numeric pairs compare by value; any other mix compares text forms, so Text "10" sorts below
    // Int 9, and Bool, not being numeric, compares as "True" or "False".
    if (IsNumeric() && other.IsNumeric()) {
        return CompareNumbers(other);
    }
    const int c = AsText().compare(other.AsText());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Compare calls this only when both sides are numeric; each branch compares exactly instead of
// converting everything to double.
int Variant::CompareNumbers(const Variant& other) const {
    const VariantType a = Type();
    const VariantType b = other.Type();
    if (IsInteger(a) && IsInteger(b)) {
        // Int and Int64 both widen losslessly to int64.
        return Order(AsInt64(), other.AsInt64());
    }
    if (a == VariantType::Double && b == VariantType::Double) {
        return CompareDoubles(std::get<double>(m_value), std::get<double>(other.m_value));
    }
    if (a == VariantType::Double || b == VariantType::Double) {
        const bool doubleFirst = a == VariantType::Double;
        const Variant& d = doubleFirst ? *this : other;
        const Variant& n = doubleFirst ? other : *this;
        const double value = std::get<double>(d.m_value);
        int c = 0;
        if (n.Type() == VariantType::Currency && std::isfinite(value)) {
            // By the decimal the double stands for: 12.34 equals the money 12.34.
            c = decimal::CompareDigits(
                decimal::ShortestOfDouble(value),
                decimal::OfScaled(std::get<Currency>(n.m_value).Scaled(), 4));
        } else if (n.Type() == VariantType::Currency) {
            c = value < 0 ? -1 : 1; // -INF below, INF and NaN above
        } else {
            // The integer side is exact through AsInt64, and CompareDoubleInt avoids rounding it
            // to a double.
            c = CompareDoubleInt(value, n.AsInt64());
        }
        // c was computed with the double on the left, so it is negated when the double is the
        // right-hand operand.
        return doubleFirst ? c : -c;
    }
    // Currency against currency or an integer: exact in 128 bits.
    const auto scaled = [](const Variant& v) -> Wide {
        // An int64 times 10^4 stays below about 9.3e22, far inside 128 bits, so neither side can
        // overflow.
        return v.Type() == VariantType::Currency ? Wide(std::get<Currency>(v.m_value).Scaled())
                                                 : Wide(v.AsInt64()) * Currency::Scale;
    };
    return Order(scaled(*this), scaled(other));
}

} // namespace vx
