/*
 * Forwards every read and write of one field to its MemTable by index: definitions through Def and
 * MutableDef, values through CurrentValue and SetCurrentValue. The Field itself keeps no copy of
 * either.
 */
#include "memtable/Field.h"

#include "memtable/MemTable.h"

namespace vx {

const FieldDef& Field::Def() const {
    return m_table->Def(m_index);
}

void Field::SetDisplayLabel(std::string label) {
    m_table->MutableDef(m_index).displayLabel = std::move(label);
}
void Field::SetRequired(bool required) {
    m_table->MutableDef(m_index).required = required;
}
void Field::SetReadOnly(bool readOnly) {
    m_table->MutableDef(m_index).readOnly = readOnly;
}
void Field::SetVisible(bool visible) {
    m_table->MutableDef(m_index).visible = visible;
}

const Variant& Field::Value() const {
    return m_table->CurrentValue(m_index);
}

std::string Field::AsString() const {
    // Formats by the field's declared type, not by the alternative the Variant holds.
    return FieldValueText(Type(), Value());
}

void Field::SetValue(const Variant& value) {
    m_table->SetCurrentValue(m_index, value);
}

} // namespace vx
