/*
 * Declares the dictionary columns and saves one row through the shared named-parameter save,
 * returning the id the statement reports.
 */
#include "tables/TIAX1Helper.h"

#include "errors/VxError.h"
#include "memtable/Field.h"

void TIAX1Helper::CreateFields() {
    AddFields({HInt("IAX01"), HInt("IAX01A"), HInt("IAA01"), HText("IAX04", 64), HText("IAX05", 64),
               HText("ABBRP", 20), HText("ABBRW", 20), HInt("ROWNR"), HText("IAX09", 128),
               HInt("IAX10"), HText("IAX11", 128), HText("IAX12", 128), HText("IAX13", 128)});
}

int TIAX1Helper::Save(int operation) {
    vx::MemTable result;
    // SaveNamed binds these after Operation in exactly this order, so IAX10 and IAX01 come last.
    // Entries without a size (IAX01A, IAA01, ROWNR, IAX10, IAX01) go as integers.
    SaveNamed(SqlSave, operation,
              {{"IAX01A"},
               {"IAA01"},
               {"IAX04", 64},
               {"IAX05", 64},
               {"ABBRP", 20},
               {"ABBRW", 20},
               {"ROWNR"},
               {"IAX09", 128},
               {"IAX11", 128},
               {"IAX12", 128},
               {"IAX13", 128},
               {"IAX10"},
               {"IAX01"}},
              {}, &result);
    // SaveNamed has already emptied the helper, so when this check raises, the row is already
    // gone.
    if (!result.Active() || result.IsEmpty() || !result.FindField("IAX01"))
        throw vx::VxError("保存保险字典失败：没有返回IAX01。");
    result.First();
    return result.FieldByName("IAX01").AsInteger();
}
