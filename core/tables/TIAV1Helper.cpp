#include "tables/TIAV1Helper.h"

#include "tables/TableStore.h"

void TIAV1Helper::CreateFields() {
    AddFields({HInt("IAV01"), HInt("ACF01"), HText("IAK25", 50, "人员类别"),
               HText("IAW03", 10, "偿付费别"), HCur("IAV05", "自负比例"),
               HText("IAV06", 100, "说明"), HInt("IAA01", "保险机构")});
}

void TIAV1Helper::Save() {
    PostIfEditing();
    vx::core::TableStore().Execute(SqlSave, {vx::Variant(GetACF01()), vx::Variant(GetIAK25()),
                                             vx::Variant(GetIAW03()), vx::Variant(GetIAV05()),
                                             vx::Variant(GetIAV06()), vx::Variant(GetIAA01()),
                                             vx::Variant(GetIAV01())});
    EmptyTable();
}
