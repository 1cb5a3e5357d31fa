/*
 * Declares the medical-category columns and saves the current row through the shared
 * named-parameter save, which empties the table afterwards.
 */
#include "tables/TIAI1Helper.h"

#include "tables/TableStore.h"

void TIAI1Helper::CreateFields() {
    AddFields({HInt("IAI01"), HInt("IAA01"), HText("IAI03", 10), HText("IAI04", 30), HInt("ACF01"),
               HInt("ISDEF")});
}

void TIAI1Helper::Save(int operation) {
    SaveNamed(SqlSave, operation,
              {{"IAI01"}, {"IAA01"}, {"IAI03", 10}, {"IAI04", 30}, {"ACF01"}, {"ISDEF"}}, {});
}
