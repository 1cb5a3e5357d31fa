#pragma once
// The definition of one memory-table field and the storage form its values take.
#include "values/FieldType.h"
#include "values/Variant.h"

#include <string>

namespace vx {

struct FieldDef {
    std::string name;
    FieldType type = FieldType::String;
    /// Characters, for sized text (String, WideString, FixedChar); 0 means not limited.
    int size = 0;
    bool required = false;
    bool readOnly = false;
    bool visible = true;
    std::string displayLabel;

    const std::string& DisplayName() const { return displayLabel.empty() ? name : displayLabel; }
};

/// The one Variant alternative every value of a field is kept in, so that sort and locate
/// compare like with like. `Any` (unknown, cursor) keeps values as given.
enum class StorageKind : unsigned char {
    Any,
    Text,
    Int32,
    Int64,
    Bool,
    Double,
    Currency,
    DateTime,
    Bytes
};

StorageKind StorageKindOf(FieldType type);
/// The Variant alternative a storage kind keeps; Null for `Any`.
VariantType VariantTypeOf(StorageKind kind);

/// Integer, float and money fields: grids align them to the right.
bool IsNumericField(FieldType type);

/// Converts `value` into the storage form of a field of `def`:
/// - null stays null; for non-text fields an empty (or blank) text becomes null too;
/// - texts convert strictly ("12" for integers, "12.5"/"1e3" for floats, "12.3456" for money,
///   "yyyy-mm-dd[ hh:mm[:ss[:zzz]]]" for dates, True/False or any prefix of them, 1, 0, -1 for
///   booleans); a text that does not convert, or an integer outside the field's range, throws
///   VxError naming the field and the value;
/// - a sized text longer than the field's size is cut to its size silently, as the original
///   component did on assignment;
/// - date fields keep the date part, time fields the time of day (on 1899-12-30).
Variant ToFieldValue(const FieldDef& def, Variant value);

/// A stored value as text, the way fields and grids show it: null "", dates "YYYY-MM-DD",
/// date-times "YYYY-MM-DD HH:NN:SS" (the date alone at midnight), times "HH:NN:SS", money
/// with up to four decimals; everything else as Variant::AsText.
std::string FieldValueText(FieldType type, const Variant& value);

} // namespace vx
