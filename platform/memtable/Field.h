#pragma once
// The access object of one field of a memory table: its definition and the value it has in the
// table's current row (the edit buffer while editing or inserting).
#include "memtable/FieldDef.h"
#include "values/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

class MemTable;

class Field final {
public:
    Field(MemTable& table, int index) : m_table(&table), m_index(index) {}
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    MemTable& Table() const { return *m_table; }
    int Index() const { return m_index; }
    int FieldNo() const { return m_index + 1; }
    const FieldDef& Def() const;
    const std::string& Name() const { return Def().name; }
    FieldType Type() const { return Def().type; }
    int Size() const { return Def().size; }
    const std::string& DisplayLabel() const { return Def().displayLabel; }
    const std::string& DisplayName() const { return Def().DisplayName(); }
    bool Required() const { return Def().required; }
    bool ReadOnly() const { return Def().readOnly; }
    bool Visible() const { return Def().visible; }
    // These attributes may change while the table is open; name, type and size may not.
    void SetDisplayLabel(std::string label);
    void SetRequired(bool required);
    void SetReadOnly(bool readOnly);
    void SetVisible(bool visible);

    /// The value in the current row; null when there is no current row.
    /// Throws VxError when the table is closed.
    const Variant& Value() const;
    bool IsNull() const { return Value().IsNull(); }
    /// Null gives "", 0, false; dates "YYYY-MM-DD", date-times "YYYY-MM-DD HH:NN:SS" (short
    /// when there is no time of day), times "HH:NN:SS". Other conversions as Variant's.
    std::string AsString() const;
    std::int32_t AsInteger() const { return Value().AsInt(); }
    std::int64_t AsLargeInt() const { return Value().AsInt64(); }
    double AsFloat() const { return Value().AsDouble(); }
    Currency AsCurrency() const { return Value().AsCurrency(); }
    DateTime AsDateTime() const { return Value().AsDateTime(); }
    bool AsBoolean() const { return Value().AsBool(); }

    /// Writes into the edit buffer, converted to the field's type (see ToFieldValue).
    /// Throws VxError unless the table is editing or inserting, when the field is read-only
    /// and the table does not allow writing read-only fields, or when the value does not
    /// convert.
    void SetValue(const Variant& value);
    void SetAsString(std::string_view text) { SetValue(Variant(text)); }
    void SetAsInteger(std::int64_t value) { SetValue(Variant(value)); }
    void SetAsFloat(double value) { SetValue(Variant(value)); }
    void SetAsCurrency(Currency value) { SetValue(Variant(value)); }
    void SetAsDateTime(DateTime value) { SetValue(Variant(value)); }
    void SetAsBoolean(bool value) { SetValue(Variant(value)); }
    void Clear() { SetValue(Variant()); }

private:
    MemTable* m_table;
    int m_index;
};

} // namespace vx
