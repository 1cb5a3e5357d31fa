/*
 * Converts any Variant into the one storage alternative a field's type maps to, and formats stored
 * values back to text. ToFieldValue picks the StorageKind through StorageKindOf. A value already
 * in that alternative only gets its size cut, range check or date normalising. Other text goes
 * through the strict parsers in FromText, and other alternatives go through Variant's As*
 * conversions in FromOther. Conversion failures become VxError naming the field and the value. The
 * parsers trim blanks, accept one leading '+' and require the whole text to be consumed, so "12x"
 * fails instead of giving 12.
 */
#include "memtable/FieldDef.h"

#include "errors/VxError.h"
#include "text/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

namespace vx {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Trims space, tab, CR and LF from both ends; an all-blank text comes back empty, which FromText
// turns into null.
std::string_view TrimmedView(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// std::from_chars rejects a leading '+', so it is stripped first; a value outside int64 gives an
// error code and so nullopt.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// from_chars also reads "inf" and "nan", so the isfinite check is what keeps them out; an
// overflowing exponent such as "1e400" already fails through ec.
std::optional<double> ParseFloat(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The text may not be longer than the word, so "Tr" matches "True" but "Truer" does not.
bool IsPrefixOfIgnoringCase(std::string_view text, std::string_view word) {
    return text.size() <= word.size() && SameTextIgnoringCase(text, word.substr(0, text.size()));
}

// The original boolean field took any leading part of its two words; database texts also
// bring 1, 0 and -1.
std::optional<bool> ParseBoolean(std::string_view text) {
    // The numeric forms compare exactly, so "01" or "+1" are not booleans; single letters such as
    // "t" or "F" pass through the prefix checks.
    if (text == "1" || text == "-1")
        return true;
    if (text == "0")
        return false;
    if (IsPrefixOfIgnoringCase(text, "True"))
        return true;
    if (IsPrefixOfIgnoringCase(text, "False"))
        return false;
    return std::nullopt;
}

// The noun for the error message; kinds without one (text, bytes, any) give an empty string and a
// message without a noun.
const char* KindNoun(StorageKind kind) {
    switch (kind) {
    case StorageKind::Int32:
    case StorageKind::Int64:
        return "整数";
    case StorageKind::Double:
        return "浮点数";
    case StorageKind::Currency:
        return "金额";
    case StorageKind::DateTime:
        return "日期时间";
    case StorageKind::Bool:
        return "逻辑";
    default:
        return "";
    }
}

// Quotes the untrimmed text as it was given.
[[noreturn]] void RaiseBadValue(const FieldDef& def, StorageKind kind, std::string_view text) {
    throw VxError("“" + std::string(text) + "”不是字段“" + def.name + "”的有效" + KindNoun(kind) +
                  "值。");
}

// Falls back to "?" so that building the message cannot throw a different exception in place of
// the VxError.
std::string ValueTextForMessage(const Variant& value) {
    try {
        return value.AsText();
    } catch (const std::exception&) {
        return "?";
    }
}

struct IntRange {
    std::int64_t low;
    std::int64_t high;
};

// SmallInt is signed 16-bit, Word unsigned 16-bit, and every other Int32 kind gets the full int32
// range; -1 into a Word field is rejected.
IntRange RangeOf(FieldType type) {
    switch (type) {
    case FieldType::SmallInt:
        return {-32768, 32767};
    case FieldType::Word:
        return {0, 65535};
    default:
        return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    }
}

// Takes int64 so that a text such as "3000000000" for an Integer field is caught before narrowing;
// the message lists the allowed range.
std::int32_t CheckedInt32(const FieldDef& def, std::int64_t value) {
    const IntRange range = RangeOf(def.type);
    if (value < range.low || value > range.high)
        throw VxError(std::to_string(value) + " 不是字段“" + def.name + "”的有效值，允许范围是 " +
                      std::to_string(range.low) + " 到 " + std::to_string(range.high) + "。");
    return static_cast<std::int32_t>(value);
}

// Bytes never undercount characters, so short texts skip the character count.
bool NeedsCut(const FieldDef& def, const std::string& text) {
    // Size 0 means no limit. Example with size 3: a three-character CJK text is 9 bytes, so the
    // byte test passes, but its 3 characters do not exceed the size and it is kept whole.
    return def.size > 0 && IsSizedText(def.type) && text.size() > std::size_t(def.size) &&
           Utf8Length(text) > std::size_t(def.size);
}

// Takes the text by value, so a text that needs no cut is returned without a second copy.
std::string CutToSize(const FieldDef& def, std::string text) {
    if (!NeedsCut(def, text))
        return text;
    return Utf8Left(text, std::size_t(def.size));
}

// Date fields keep the date part. Time fields move the time-of-day offset onto serial 0, so 14:30
// on any day becomes serial 0 plus 52,200,000 ms. Other types are unchanged.
DateTime NormaliseDate(FieldType type, DateTime value) {
    if (type == FieldType::Date)
        return value.DatePart();
    if (type == FieldType::Time)
        return DateTime::FromSerial(0).AddMs(value.UnixMs() - value.DatePart().UnixMs());
    return value;
}

// Reached for text going into a non-text kind; a blank text is null rather than an error.
Variant FromText(const FieldDef& def, StorageKind kind, const std::string& raw) {
    const std::string_view text = TrimmedView(raw);
    if (text.empty())
        return {};
    switch (kind) {
    case StorageKind::Int32:
    case StorageKind::Int64: {
        auto parsed = ParseInteger(text);
        if (!parsed)
            RaiseBadValue(def, kind, raw);
        // Int64 fields take the whole int64 range; Int32 fields are range-checked for their type.
        if (kind == StorageKind::Int64)
            return Variant(*parsed);
        return Variant(CheckedInt32(def, *parsed));
    }
    case StorageKind::Double: {
        auto parsed = ParseFloat(text);
        if (!parsed)
            RaiseBadValue(def, kind, raw);
        return Variant(*parsed);
    }
    case StorageKind::Currency: {
        auto parsed = Currency::Parse(text);
        if (!parsed)
            RaiseBadValue(def, kind, raw);
        return Variant(*parsed);
    }
    case StorageKind::DateTime: {
        auto parsed = DateTime::Parse(text);
        if (!parsed)
            RaiseBadValue(def, kind, raw);
        // The parsed date-time is normalised as well, so a time field given a full date-time keeps
        // only its time of day.
        return Variant(NormaliseDate(def.type, *parsed));
    }
    case StorageKind::Bool: {
        auto parsed = ParseBoolean(text);
        if (!parsed)
            RaiseBadValue(def, kind, raw);
        return Variant(*parsed);
    }
    default:
        return Variant(raw);
    }
}

template <class Convert>
auto Converted(const FieldDef& def, StorageKind kind, const Variant& value, Convert convert) {
    try {
        return convert();
    } catch (const std::exception&) {
        RaiseBadValue(def, kind, ValueTextForMessage(value));
    }
}

// Handles values in another, non-text alternative, and text going into a Bytes field. Int32 goes
// through int64 so the range check sees the full value, and Text results are still cut to the
// field's size.
Variant FromOther(const FieldDef& def, StorageKind kind, const Variant& value) {
    switch (kind) {
    case StorageKind::Int32:
        return Variant(
            CheckedInt32(def, Converted(def, kind, value, [&] { return value.AsInt64(); })));
    case StorageKind::Int64:
        return Variant(Converted(def, kind, value, [&] { return value.AsInt64(); }));
    case StorageKind::Double:
        return Variant(Converted(def, kind, value, [&] { return value.AsDouble(); }));
    case StorageKind::Currency:
        return Variant(Converted(def, kind, value, [&] { return value.AsCurrency(); }));
    case StorageKind::DateTime:
        return Variant(NormaliseDate(
            def.type, Converted(def, kind, value, [&] { return value.AsDateTime(); })));
    case StorageKind::Bool:
        return Variant(Converted(def, kind, value, [&] { return value.AsBool(); }));
    case StorageKind::Bytes:
        return Variant(Converted(def, kind, value, [&] { return value.AsBytes(); }));
    case StorageKind::Text:
        return Variant(CutToSize(def, Converted(def, kind, value, [&] { return value.AsText(); })));
    case StorageKind::Any:
        break;
    }
    return value;
}

} // namespace

// Any maps to Null; ToFieldValue returns before comparing for that kind.
VariantType VariantTypeOf(StorageKind kind) {
    switch (kind) {
    case StorageKind::Text:
        return VariantType::Text;
    case StorageKind::Int32:
        return VariantType::Int;
    case StorageKind::Int64:
        return VariantType::Int64;
    case StorageKind::Bool:
        return VariantType::Bool;
    case StorageKind::Double:
        return VariantType::Double;
    case StorageKind::Currency:
        return VariantType::Currency;
    case StorageKind::DateTime:
        return VariantType::DateTime;
    case StorageKind::Bytes:
        return VariantType::Bytes;
    case StorageKind::Any:
        break;
    }
    return VariantType::Null;
}

// Unknown, Cursor and any unlisted value fall out of the switch to Any, whose values are stored as
// given.
StorageKind StorageKindOf(FieldType type) {
    switch (type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::FixedChar:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return StorageKind::Text;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
        return StorageKind::Int32;
    case FieldType::LargeInt:
        return StorageKind::Int64;
    case FieldType::Boolean:
        return StorageKind::Bool;
    case FieldType::Float:
        return StorageKind::Double;
    // The original's BCD fields carried a currency value.
    case FieldType::Currency:
    case FieldType::BCD:
        return StorageKind::Currency;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return StorageKind::DateTime;
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::ParadoxOle:
    case FieldType::DBaseOle:
    case FieldType::TypedBinary:
        return StorageKind::Bytes;
    case FieldType::Unknown:
    case FieldType::Cursor:
        break;
    }
    return StorageKind::Any;
}

// Derived from the storage kind, so BCD counts as numeric through Currency.
bool IsNumericField(FieldType type) {
    switch (StorageKindOf(type)) {
    case StorageKind::Int32:
    case StorageKind::Int64:
    case StorageKind::Double:
    case StorageKind::Currency:
        return true;
    default:
        return false;
    }
}

std::string FieldValueText(FieldType type, const Variant& value) {
    if (value.IsNull())
        return {};
    // Date and Time types get their own formats; DateTime and everything else use AsText.
    switch (type) {
    case FieldType::Date:
        return value.AsDateTime().ToDateText();
    case FieldType::Time: {
        const DateTime time = value.AsDateTime();
        char text[16];
        // HH:MM:SS is 8 characters plus the terminator, well inside the 16-byte buffer.
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.Hour(), time.Minute(),
                      time.Second());
        return text;
    }
    default:
        return value.AsText();
    }
}

// Path: null and Any return unchanged, then a value already in storage form, then text through
// FromText, then everything else through FromOther.
Variant ToFieldValue(const FieldDef& def, Variant value) {
    if (value.IsNull())
        return value;
    const StorageKind kind = StorageKindOf(def.type);
    if (kind == StorageKind::Any)
        return value;
    if (value.Type() == VariantTypeOf(kind)) {
        // Already in storage form: only size, range and date parts may need care.
        switch (kind) {
        case StorageKind::Text: {
            // std::get cannot fail here because the Variant's type was just matched.
            const auto& text = std::get<std::string>(value.Raw());
            if (!NeedsCut(def, text))
                return value;
            return Variant(Utf8Left(text, std::size_t(def.size)));
        }
        case StorageKind::Int32:
            // Even a value already stored as int32 is range-checked, since SmallInt and Word are
            // narrower than int32.
            return Variant(CheckedInt32(def, std::get<std::int32_t>(value.Raw())));
        case StorageKind::DateTime:
            return Variant(NormaliseDate(def.type, std::get<DateTime>(value.Raw())));
        default:
            return value;
        }
    }
    // Text going into a Bytes field is converted by AsBytes, not parsed.
    if (value.IsText() && kind != StorageKind::Bytes)
        return FromText(def, kind, std::get<std::string>(value.Raw()));
    return FromOther(def, kind, value);
}

} // namespace vx
