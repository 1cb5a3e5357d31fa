/*
 * Defines the fee-class fields, saves the current row by named parameters, and opens an
 * institution's drop-down rows.
 */
#include "tables/TIAG1Helper.h"

#include "tables/TableStore.h"

void TIAG1Helper::CreateFields() {
    AddFields({HInt("IAG01"), HInt("IAA01"), HText("IAG03", 20), HText("IAG04", 64),
               HText("ABBRP", 10), HText("ABBRW", 10), HInt("IAG01A"), HInt("LVLNR")});
}

void TIAG1Helper::Save(int operation) {
    SaveNamed(SqlSave, operation,
              {{"IAG01"},
               {"IAA01"},
               {"IAG03", 10},
               {"IAG04", 30},
               {"ABBRP", 10},
               {"ABBRW", 10},
               {"IAG01A"},
               {"LVLNR"}},
              {});
}

void TIAG1Helper::LoadDropDownRows(int institution, vx::MemTable& rows) {
    // Here the list's value column is the id IAG01, where the fee-category and claim-type lists
    // use a code.
    vx::core::TableStore().Open(SqlDropDown, {vx::Variant(institution)}, rows);
}
