/*
 * Defines the sub-centre table's four fields and saves the current row through named parameters.
 */
#include "tables/TIAB1Helper.h"

#include "tables/TableStore.h"

void TIAB1Helper::CreateFields() {
    AddFields({HInt("IAB01"), HText("IAB02", 10), HText("IAB03", 30), HInt("IAA01")});
}

void TIAB1Helper::Save(int operation) {
    SaveNamed(SqlSave, operation, {{"IAB01"}, {"IAB02", 10}, {"IAB03", 30}, {"IAA01"}},
              "编辑或新增保险分中心");
}
