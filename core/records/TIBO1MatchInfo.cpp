/*
 * The disease-match columns, plus the save that sends the current row to statement SqlSave and
 * leaves the table on the next row.
 */
#include "records/TIBO1MatchInfo.h"

#include "records/MatchRecordSave.h"

void TIBO1MatchInfo::CreateFields() {
    AddFields(
        {HInt("IAA01"),        HInt("IBO01"),       HInt("BAK01"),       HInt("IAD01"),
         HText("BAK02", 64),   HText("BAK04", 64),  HText("BAK05", 128), HText("BAF01", 20),
         HText("IAD03", 64),   HText("IAD04", 128), HText("IAD09", 4),   HInt("IBO05"),
         HText("IBO06", 1024), HText("IBO07", 64),  HText("IBO11", 64),  HText("IBO12", 128),
         HInt("BCE01"),        HText("BCE03", 64),  HDate("IBO15"),      HInt("SelectedRowCount"),
         HInt("SelectedRowNo")});
}

void TIBO1MatchInfo::SaveCurrentRow() {
    // Each call advances the table by one row, so repeated calls walk the rows.
    vx::core::SaveMatchRow(*this, SqlSave, "保存疾病对码信息");
}
