/*
 * Defines the claim-type fields, saves the current row by named parameters, and opens an
 * institution's drop-down rows.
 */
#include "tables/TIAE1Helper.h"

#include "tables/TableStore.h"

void TIAE1Helper::CreateFields() {
    AddFields(
        {HInt("IAE01"), HInt("IAA01"), HText("IAE03", 10), HText("IAE04", 20), HInt("IAE05")});
}

void TIAE1Helper::Save(int operation) {
    SaveNamed(SqlSave, operation, {{"IAE01"}, {"IAA01"}, {"IAE03", 10}, {"IAE04", 20}, {"IAE05"}},
              {});
}

void TIAE1Helper::LoadDropDownRows(int institution, vx::MemTable& rows) {
    // The institution id is the statement's only positional parameter.
    vx::core::TableStore().Open(SqlDropDown, {vx::Variant(institution)}, rows);
}
