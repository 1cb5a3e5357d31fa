/*
 * Defines the fee-category fields, saves the current row by named parameters, and opens an
 * institution's drop-down rows.
 */
#include "tables/TIAF1Helper.h"

#include "tables/TableStore.h"

void TIAF1Helper::CreateFields() {
    AddFields({HInt("IAF01"), HInt("IAA01"), HText("IAF03", 10), HText("IAF04", 30),
               HText("ABBRP", 20), HText("ABBRW", 20), HText("IAG03", 20)});
}

void TIAF1Helper::Save(int operation) {
    // Text entries carry the length sent with the parameter; integer entries carry none.
    SaveNamed(SqlSave, operation,
              {{"IAF01"},
               {"IAA01"},
               {"IAF03", 10},
               {"IAF04", 30},
               {"ABBRP", 10},
               {"ABBRW", 20},
               {"IAG03", 20}},
              {});
}

void TIAF1Helper::LoadDropDownRows(int institution, vx::MemTable& rows) {
    vx::core::TableStore().Open(SqlDropDown, {vx::Variant(institution)}, rows);
}
