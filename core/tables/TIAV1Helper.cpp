/*
 * Declares the reimbursement-ratio columns with display labels and stores the current row through
 * statement 2179, then empties the table. Save reads the statement's text to decide whether the
 * values go as bound parameters or as positional values.
 */
#include "tables/TIAV1Helper.h"

#include "tables/TableStore.h"

void TIAV1Helper::CreateFields() {
    AddFields({HInt("IAV01"), HInt("ACF01"), HText("IAK25", 50, "人员类别"),
               HText("IAW03", 10, "偿付费别"), HCur("IAV05", "自负比例"),
               HText("IAV06", 100, "说明"), HInt("IAA01", "保险机构")});
}

void TIAV1Helper::Save() {
    // A pending edit is posted first, so the getters below read the row as posted.
    PostIfEditing();
    vx::core::ITableStore& store = vx::core::TableStore();
    // The texts are what the clerk typed: a statement that names its parameters gets them
    // bound; an older repository's format template gets them as quoted values.
    if (store.StatementText(SqlSave).find(":IAV01") != std::string::npos) {
        using vx::FieldType;
        // This branch is taken only when the text contains ":IAV01"; the other six names are not
        // checked.
        store.ExecuteNamed(SqlSave,
                           {{"ACF01", vx::Variant(GetACF01()), FieldType::Integer, 0},
                            {"IAK25", vx::Variant(GetIAK25()), FieldType::String, 50},
                            {"IAW03", vx::Variant(GetIAW03()), FieldType::String, 10},
                            {"IAV05", vx::Variant(GetIAV05()), FieldType::Currency, 0},
                            {"IAV06", vx::Variant(GetIAV06()), FieldType::String, 100},
                            {"IAA01", vx::Variant(GetIAA01()), FieldType::Integer, 0},
                            {"IAV01", vx::Variant(GetIAV01()), FieldType::Integer, 0}},
                           nullptr, "保存报销比例");
    } else {
        // The values go by position in the order ACF01, IAK25, IAW03, IAV05, IAV06, IAA01, IAV01,
        // which the template's placeholders must follow.
        store.Execute(SqlSave,
                      {vx::Variant(GetACF01()), vx::Variant(GetIAK25()), vx::Variant(GetIAW03()),
                       vx::Variant(GetIAV05()), vx::Variant(GetIAV06()), vx::Variant(GetIAA01()),
                       vx::Variant(GetIAV01())});
    }
    // Reached only when the statement succeeds. If Execute raises, the row stays in the table,
    // unlike SaveNamed, which empties it on failure too.
    EmptyTable();
}
