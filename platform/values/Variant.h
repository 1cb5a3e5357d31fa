#pragma once
// A value of any field or argument type: null, bool, int, int64, double, currency,
// date-time, text (UTF-8) or bytes.
#include "values/Currency.h"
#include "values/DateTime.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vx {

using Bytes = std::vector<std::uint8_t>;

enum class VariantType { Null, Bool, Int, Int64, Double, Currency, DateTime, Text, Bytes };

class Variant {
public:
    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool v) : m_value(v) {}
    Variant(int v) : m_value(v) {}
    Variant(std::int64_t v) : m_value(v) {}
    Variant(double v) : m_value(v) {}
    Variant(Currency v) : m_value(v) {}
    Variant(DateTime v) : m_value(v) {}
    Variant(std::string v) : m_value(std::move(v)) {}
    Variant(std::string_view v) : m_value(std::string(v)) {}
    Variant(const char* v) : m_value(std::string(v)) {}
    Variant(Bytes v) : m_value(std::move(v)) {}

    VariantType Type() const { return static_cast<VariantType>(m_value.index()); }
    bool IsNull() const { return Type() == VariantType::Null; }
    bool IsText() const { return Type() == VariantType::Text; }
    bool IsNumeric() const; ///< bool is not numeric here

    // Conversions in the manner of the original variants; a text that is not a number
    // throws VxError with a Chinese message naming the text, so does a value out of range or a
    // kind that has no such form (bytes as a number, a date-time as a bool). Null gives the
    // type's zero (0, 0.0, Currency(), DateTime()); true counts as 1; texts may carry blanks.
    bool AsBool() const;        ///< null false; "True"/"true"/"1"/"-1" true; numbers non-zero
    std::int32_t AsInt() const; ///< doubles round half to even, as the original did; a text
                                ///< such as "12.5" is read as a number and rounded too
    std::int64_t AsInt64() const;
    double AsDouble() const;     ///< date-times as serial days
    Currency AsCurrency() const; ///< doubles by their shortest decimal (Currency::FromDouble)
    DateTime AsDateTime() const; ///< texts through DateTime::Parse, numbers as serial days
    std::string AsText() const;  ///< null ""; bool "True"/"False"; double shortest round-trip
                                 ///< text with "." (FloatToText); currency Currency::ToString;
                                 ///< date-time DateTime::ToText; bytes as their raw characters
    Bytes AsBytes() const;       ///< text as its raw bytes; null none; other kinds their text

    /// Exact comparison used by locate and sort: null sorts first, numbers compare by value,
    /// texts bytewise, mixed kinds by their text. A double meets currency by the decimal it
    /// stands for (12.34 equals the money 12.34); NaN sorts after every number.
    int Compare(const Variant& other) const;
    friend bool operator==(const Variant& a, const Variant& b) { return a.Compare(b) == 0; }

    const auto& Raw() const { return m_value; }

private:
    int CompareNumbers(const Variant& other) const;

    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, Currency, DateTime,
                 std::string, Bytes>
        m_value;
};

} // namespace vx
