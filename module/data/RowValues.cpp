/*
 * Reads the current row's values, giving 0 or "" when a field is missing or the table is closed or
 * empty.
 */
#include "data/RowValues.h"

namespace vx::data {

bool Loaded(const vx::MemTable& table) {
    return table.Active() && !table.IsEmpty();
}

int CurrentInt(const vx::MemTable& table, std::string_view field) {
    const vx::Field* f = table.FindField(field);
    // Only the integer read tests for null.
    return f && Loaded(table) && !f->IsNull() ? f->AsInteger() : 0;
}

std::string CurrentText(const vx::MemTable& table, std::string_view field) {
    const vx::Field* f = table.FindField(field);
    return f && Loaded(table) ? f->AsString() : std::string();
}

} // namespace vx::data
