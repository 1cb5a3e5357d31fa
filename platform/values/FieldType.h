#pragma once
// Field-type codes as they travel in exchange documents (numbering kept from the original).
namespace vx {

enum class FieldType : int {
    Unknown = 0,
    String = 1, ///< sized text
    SmallInt = 2,
    Integer = 3,
    Word = 4, ///< 16-bit unsigned
    Boolean = 5,
    Float = 6,
    Currency = 7,
    BCD = 8,
    Date = 9,
    Time = 10,
    DateTime = 11,
    Bytes = 12,
    VarBytes = 13,
    AutoInc = 14,
    Blob = 15,
    Memo = 16,
    Graphic = 17,
    FmtMemo = 18,
    ParadoxOle = 19,
    DBaseOle = 20,
    TypedBinary = 21,
    Cursor = 22,
    FixedChar = 23,
    WideString = 24, ///< sized text
    LargeInt = 25,
};

inline bool IsSizedText(FieldType t) {
    return t == FieldType::String || t == FieldType::WideString || t == FieldType::FixedChar;
}

} // namespace vx
