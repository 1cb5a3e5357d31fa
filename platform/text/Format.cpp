/*
 * Expands the printf-like format language. Format builds a Formatter over the text and its
 * arguments, and Run copies literal text while handing each "%" to FormatOne. FormatOne parses
 * index, alignment, width, precision and type in that order, reading numbers and "*" through
 * ReadCount and Resolve. AppendValue then writes the argument, and Pad widens just the piece it
 * wrote. Arguments are taken through one cursor, m_next, which an index moves. Any error throws
 * VxError during the pass, so no partial text is returned; numbers print through the decimal digit
 * helpers, never the locale.
 */
#include "text/Format.h"

#include "errors/VxError.h"
#include "text/Decimal.h"
#include "text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

namespace vx {
namespace {

// Used when a specifier gives no precision: f and n print 2 decimals, e and g 15 significant
// digits.
constexpr int DefaultFixedDecimals = 2;
constexpr int DefaultSignificant = 15;
// Precision bounds: f and n stop at 18 decimals, and e and g never go below 2 significant digits.
constexpr int MaxFixedDecimals = 18;
constexpr int MinSignificant = 2;
constexpr int MaxDoubleSignificant = 17; // every double is told apart by 17 digits
constexpr int MaxExactSignificant = 19;  // all digits of an int64 or a currency
// Guards against a stray "*" argument asking for a gigabyte of spaces.
constexpr std::int64_t MaxWidth = 1'000'000;

// Holds the %n separator in a function-local static, so it exists from its first use on;
// SetThousandSeparator replaces its contents, and ThousandSeparator hands out a reference to this
// same string.
std::string& ThousandSeparatorSetting() {
    static std::string separator = ",";
    return separator;
}

// One parsed specifier: width 0 means no padding, and an empty precision means the type's default.
struct Spec {
    std::size_t start = 0; ///< offset of the "%"
    bool leftAlign = false;
    int width = 0;
    std::optional<int> precision;
    // Stays 0 until the type letter is read, which tells SpecText how far parsing reached.
    char type = 0; ///< lower case
};

/// A number or "*" in a specifier; "*" is resolved only once its role is known.
struct Count {
    // present: digits or "*" were seen; star: the value comes from an argument; value: the parsed
    // digits, capped at MaxWidth + 1.
    bool present = false;
    bool star = false;
    std::int64_t value = 0;
};

// One formatting pass: views of the format and arguments, the argument cursor and the growing
// output, used once through Run.
class Formatter final {
public:
    Formatter(std::string_view format, std::span<const Variant> args)
        : m_format(format), m_args(args) {
        // Reserves 8 bytes per argument beyond the format text; the string still grows past this
        // when needed.
        m_out.reserve(format.size() + args.size() * 8);
    }

    std::string Run() {
        std::size_t i = 0;
        while (i < m_format.size()) {
            const std::size_t percent = m_format.find('%', i);
            if (percent == std::string_view::npos) {
                m_out.append(m_format.substr(i));
                break;
            }
            m_out.append(m_format.substr(i, percent - i));
            i = FormatOne(percent);
        }
        // Moves the output out, so each Formatter runs once.
        return std::move(m_out);
    }

private:
    // --- reading the specifier -------------------------------------------------------------

    /// Formats the specifier at `start`; returns the offset after it.
    std::size_t FormatOne(std::size_t start) {
        Spec spec;
        spec.start = start;
        std::size_t i = start + 1;
        // "%%" is handled before any count, so it takes no argument and no padding.
        if (i < m_format.size() && m_format[i] == '%') {
            m_out.push_back('%');
            return i + 1;
        }
        // The first count is ambiguous: before ":" it is an argument index, otherwise the width.
        // In "%3:5d" the 3 sets the cursor and 5 is read next as the width; in "%5d" the 5 becomes
        // the width directly.
        Count first = ReadCount(i);
        if (first.present && i < m_format.size() && m_format[i] == ':') {
            ++i;
            // This specifier then takes argument number index, and later specifiers without an
            // index continue after it.
            m_next = static_cast<std::size_t>(Resolve(spec, first, i));
            first = Count();
        }
        // "-" is looked for only when no count came first, since in "%5-d" the width is already
        // read; after an index, first was reset, so "%0:-5d" works.
        if (!first.present && i < m_format.size() && m_format[i] == '-') {
            spec.leftAlign = true;
            ++i;
        }
        const Count width = first.present ? first : ReadCount(i);
        if (width.present) {
            const std::int64_t w = Resolve(spec, width, i);
            // A negative value can only come from "*". Its sign is dropped without switching to
            // left alignment, so -6 pads on the left like 6.
            spec.width = static_cast<int>(w < 0 ? -w : w);
        }
        if (i < m_format.size() && m_format[i] == '.') {
            ++i;
            const Count precision = ReadCount(i);
            // A "." with no count means precision 0, so "%.s" prints no text and "%.f" no
            // decimals; a negative "*" precision leaves the default.
            const std::int64_t p = precision.present ? Resolve(spec, precision, i) : 0;
            if (p >= 0) {
                spec.precision = static_cast<int>(p);
            }
        }
        // The format ended before a type letter, as in "abc%5".
        if (i >= m_format.size()) {
            Invalid(spec, i);
        }
        // Type letters are case-insensitive, so "%D" is "%d".
        spec.type = LowerAscii(m_format[i]);
        ++i;
        // Recording where the piece starts lets Pad measure and widen only what AppendValue wrote.
        const std::size_t pieceStart = m_out.size();
        AppendValue(spec, i);
        Pad(spec, pieceStart);
        return i;
    }

    // Reads a "*" or a run of digits at i and advances i past it; with neither, present stays
    // false and i is unchanged.
    Count ReadCount(std::size_t& i) const {
        Count c;
        if (i < m_format.size() && m_format[i] == '*') {
            c.present = c.star = true;
            ++i;
            return c;
        }
        while (i < m_format.size() && m_format[i] >= '0' && m_format[i] <= '9') {
            c.present = true;
            c.value = c.value * 10 + (m_format[i] - '0');
            // Capping keeps a long digit run from overflowing while keeping it above MaxWidth.
            if (c.value > MaxWidth) {
                c.value = MaxWidth + 1; // reported by Resolve with the whole specifier
            }
            ++i;
        }
        return c;
    }

    /// The number itself, or for "*" the next argument, which must be an integer.
    std::int64_t Resolve(const Spec& spec, const Count& c, std::size_t i) {
        std::int64_t value = c.value;
        if (c.star) {
            const Variant& arg = TakeArgument(spec, i);
            // Only Int and Int64 arguments fit "*"; a double or a text throws even when it holds a
            // whole number.
            if (arg.Type() != VariantType::Int && arg.Type() != VariantType::Int64) {
                Invalid(spec, i);
            }
            value = arg.AsInt64();
        }
        // The bound applies alike to index, width and precision, whether written or taken from
        // "*"; a capped digit run of MaxWidth + 1 fails here.
        if (value > MaxWidth || value < -MaxWidth) {
            Invalid(spec, i);
        }
        return value;
    }

    const Variant& TakeArgument(const Spec& spec, std::size_t i) {
        // A missing argument gets its own message naming the specifier; m_next advances only when
        // an argument is taken.
        if (m_next >= m_args.size()) {
            throw VxError("格式 '" + SpecText(spec, i) + "' 缺少参数");
        }
        return m_args[m_next++];
    }

    // --- writing the value -----------------------------------------------------------------

    void AppendValue(const Spec& spec, std::size_t end) {
        // Every case except '%' consumes exactly one argument; a '%' type after a width, as in
        // "%5%", still goes through Pad.
        switch (spec.type) {
        case '%':
            m_out.push_back('%');
            return;
        case 'd':
        case 'x':
            AppendInteger(spec, TakeArgument(spec, end), end);
            return;
        case 's':
            AppendText(spec, TakeArgument(spec, end), end);
            return;
        case 'f':
        case 'n':
        case 'e':
        case 'g':
            AppendFloat(spec, TakeArgument(spec, end), end);
            return;
        default:
            Invalid(spec, end);
        }
    }

    void AppendInteger(const Spec& spec, const Variant& arg, std::size_t end) {
        std::uint64_t magnitude = 0;
        bool negative = false;
        // For d a negative value prints a sign and its magnitude. For x the bits are read at the
        // argument's own width, so -1 prints FFFFFFFF as Int and sixteen F's as Int64.
        if (const auto* v32 = std::get_if<std::int32_t>(&arg.Raw())) {
            negative = *v32 < 0 && spec.type == 'd';
            magnitude = spec.type == 'x' ? static_cast<std::uint32_t>(*v32) : Magnitude(*v32);
        } else if (const auto* v64 = std::get_if<std::int64_t>(&arg.Raw())) {
            negative = *v64 < 0 && spec.type == 'd';
            magnitude = spec.type == 'x' ? static_cast<std::uint64_t>(*v64) : Magnitude(*v64);
        } else {
            Invalid(spec, end);
        }
        // 24 bytes hold the longest output: 20 decimal digits of a uint64, or 16 hex digits.
        char buf[24];
        char* last = buf + sizeof buf;
        const auto r = spec.type == 'x' ? ToUpperHex(buf, last, magnitude)
                                        : std::to_chars(buf, last, magnitude);
        const int digits = static_cast<int>(r.ptr - buf);
        if (negative) {
            m_out.push_back('-');
        }
        // Zeros go after the sign: %.5d of -42 gives "-00042". A precision at or below the digit
        // count changes nothing.
        if (spec.precision && *spec.precision > digits) {
            m_out.append(std::size_t(*spec.precision - digits), '0');
        }
        m_out.append(buf, r.ptr);
    }

    void AppendText(const Spec& spec, const Variant& arg, std::size_t end) {
        const auto* text = std::get_if<std::string>(&arg.Raw());
        if (text == nullptr) {
            Invalid(spec, end);
        }
        std::string_view view(*text);
        if (spec.precision) {
            // Precision counts characters, so a cut never splits a UTF-8 sequence: %.2s of "héllo"
            // keeps "hé", 3 bytes.
            view = view.substr(0, Utf8ByteOffset(view, std::size_t(*spec.precision)));
        }
        m_out.append(view);
    }

    void AppendFloat(const Spec& spec, const Variant& arg, std::size_t end) {
        decimal::Digits digits;
        // Stays true for integers and currency, whose digits are complete, and selects the higher
        // significant-digit cap below.
        bool exact = true;
        switch (arg.Type()) {
        case VariantType::Int:
            digits = decimal::OfScaled(std::get<std::int32_t>(arg.Raw()), 0);
            break;
        case VariantType::Int64:
            digits = decimal::OfScaled(std::get<std::int64_t>(arg.Raw()), 0);
            break;
        case VariantType::Currency:
            // Currency carries four decimals, so a scaled value of 12345 prints as 1.2345.
            digits = decimal::OfScaled(std::get<Currency>(arg.Raw()).Scaled(), 4);
            break;
        case VariantType::Double: {
            const double value = std::get<double>(arg.Raw());
            if (const char* text = decimal::NonFiniteText(value)) {
                // NaN and infinities print as text for every float type, and Pad still widens
                // them.
                m_out.append(text);
                return;
            }
            digits = decimal::OfDouble(value);
            exact = false;
            break;
        }
        default:
            Invalid(spec, end);
        }
        if (spec.type == 'f' || spec.type == 'n') {
            // f and n ignore exactness: decimals default to 2 and stop at 18, so %.30f prints 18
            // decimals.
            const int decimals =
                std::min(spec.precision.value_or(DefaultFixedDecimals), MaxFixedDecimals);
            decimal::AppendFixed(m_out, digits, decimals,
                                 spec.type == 'n' ? ThousandSeparator() : std::string_view());
            return;
        }
        const int maxSignificant = exact ? MaxExactSignificant : MaxDoubleSignificant;
        // Examples: %.1g gives 2 significant digits; %.20g gives 17 for a double and 19 for an
        // Int64; no precision gives 15.
        const int significant =
            std::clamp(spec.precision.value_or(DefaultSignificant), MinSignificant, maxSignificant);
        if (spec.type == 'e') {
            decimal::AppendExponent(m_out, digits, significant);
        } else {
            decimal::AppendGeneral(m_out, digits, significant);
        }
    }

    void Pad(const Spec& spec, std::size_t pieceStart) {
        if (spec.width == 0) {
            return;
        }
        const std::string_view piece = std::string_view(m_out).substr(pieceStart);
        // Width counts UTF-8 characters for s only; every other type is measured in bytes.
        const std::size_t length = spec.type == 's' ? Utf8Length(piece) : piece.size();
        if (length >= std::size_t(spec.width)) {
            return;
        }
        const std::size_t fill = std::size_t(spec.width) - length;
        if (spec.leftAlign) {
            m_out.append(fill, ' ');
        } else {
            // Right alignment inserts the spaces before the piece: "%5d" of 42 gives "   42",
            // while "%-5d" appends them.
            m_out.insert(pieceStart, fill, ' ');
        }
    }

    // --- helpers ---------------------------------------------------------------------------

    static std::uint64_t Magnitude(std::int64_t v) {
        // Negating in unsigned arithmetic yields the magnitude of INT64_MIN, 9223372036854775808,
        // which no int64 can hold.
        return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    }

    static std::to_chars_result ToUpperHex(char* first, char* last, std::uint64_t v) {
        // to_chars writes lower-case hex; the loop raises a to f in place.
        auto r = std::to_chars(first, last, v, 16);
        for (char* p = first; p < r.ptr; ++p) {
            if (*p >= 'a' && *p <= 'f') {
                *p = char(*p - 'a' + 'A');
            }
        }
        return r;
    }

    static char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

    /// The specifier as written, through its type letter, for messages.
    std::string SpecText(const Spec& spec, std::size_t reached) const {
        // end is at least one past the "%", so a message always shows at least "%".
        std::size_t end = std::max(reached, spec.start + 1);
        // Parsing stopped before the type, so the text runs on through count characters plus the
        // would-be type letter: a "%*d" lacking its argument is shown whole, not as "%*".
        if (spec.type == 0) {
            // Stopped inside the specifier: show the rest of it too.
            while (end < m_format.size() && IsSpecChar(m_format[end])) {
                ++end;
            }
            end += end < m_format.size() ? 1 : 0;
        }
        return std::string(
            m_format.substr(spec.start, std::min(end, m_format.size()) - spec.start));
    }

    static bool IsSpecChar(char c) {
        return (c >= '0' && c <= '9') || c == '*' || c == ':' || c == '-' || c == '.';
    }

    // Every parse or type error throws through here with the specifier text; [[noreturn]] lets
    // callers continue after the call without a return.
    [[noreturn]] void Invalid(const Spec& spec, std::size_t reached) const {
        throw VxError("格式 '" + SpecText(spec, reached) + "' 无效或与参数不兼容");
    }

    std::string_view m_format;
    std::span<const Variant> m_args;
    // Index of the next argument to take; a positional index sets it.
    std::size_t m_next = 0;
    std::string m_out;
};

} // namespace

// Replaces the shared separator, which every later %n reads.
void SetThousandSeparator(std::string separator) {
    ThousandSeparatorSetting() = std::move(separator);
}

const std::string& ThousandSeparator() {
    return ThousandSeparatorSetting();
}

std::string Format(std::string_view format, std::span<const Variant> args) {
    return Formatter(format, args).Run();
}

// Unlike %g, no rounding applies: every digit of the shortest round-trip form is kept. The
// exponent form starts at exponent 15, so 1E15 prints as "1E15" and 0.1 as "0.1".
std::string FloatToText(double value) {
    if (const char* text = decimal::NonFiniteText(value)) {
        return text;
    }
    std::string out;
    decimal::AppendGeneralUnrounded(out, decimal::ShortestOfDouble(value), DefaultSignificant);
    return out;
}

} // namespace vx
