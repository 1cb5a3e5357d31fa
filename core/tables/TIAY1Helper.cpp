/*
 * Declares the insurance-kind columns and saves the current row through the shared named-parameter
 * save.
 */
#include "tables/TIAY1Helper.h"

#include "tables/TableStore.h"

void TIAY1Helper::CreateFields() {
    AddFields({HInt("IAY01"), HInt("IAA01"), HText("IAY03", 20), HText("IAY04", 50)});
}

void TIAY1Helper::Save(int operation) {
    SaveNamed(SqlSave, operation, {{"IAY01"}, {"IAA01"}, {"IAY03", 20}, {"IAY04", 50}}, {});
}
