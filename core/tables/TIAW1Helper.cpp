/*
 * Declares the fee-class columns, saves one row through the shared named-parameter save, and opens
 * an institution's drop-down rows.
 */
#include "tables/TIAW1Helper.h"

#include "tables/TableStore.h"

void TIAW1Helper::CreateFields() {
    AddFields({HInt("IAW01"), HInt("IAA01"), HText("IAW03", 10), HText("IAW04", 20)});
}

void TIAW1Helper::Save(int operation) {
    SaveNamed(SqlSave, operation, {{"IAW01"}, {"IAA01"}, {"IAW03", 10}, {"IAW04", 30}}, {});
}

// Fills the caller's table only; this helper's own rows are untouched.
void TIAW1Helper::LoadDropDownRows(int institution, vx::MemTable& rows) {
    vx::core::TableStore().Open(SqlDropDown, {vx::Variant(institution)}, rows);
}
