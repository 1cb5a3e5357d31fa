/*
 * Builds the field list of the IAM1 match record and runs its two statements: saving the current
 * row as one document through the shared match-row saver, and preparing the wrong-match list for
 * an institution.
 */
#include "records/TMatchInfo.h"

#include "records/MatchRecordSave.h"
#include "tables/TableStore.h"

void TMatchInfo::CreateFields() {
    // A record may be pointed at other fields by a window; the list is always rebuilt whole.
    vx::MemTable& table = Table();
    table.Close();
    table.ClearFields();
    AddFields({HInt("IAA01"),
               HInt("IAM01"),
               HInt("BBY01"),
               HInt("IAH01"),
               HInt("IAG01"),
               HText("BBY04", 50),
               HText("IAH04", 50),
               HText("BBY10", 50),
               HText("BBY11", 50),
               HText("BBY05", 128),
               HText("ABF01", 8),
               HText("ABF02", 20),
               HCur("BAG09"),
               HText("BAG11", 10),
               HText("Hos_Standard", 512),
               HText("Hos_DosageForm", 20),
               HText("Hos_DosageUnit", 20),
               HText("BCT18", 20),
               HText("Hos_Unit", 20),
               HCur("Hos_Price"),
               HText("Hos_Manufacture", 64),
               HText("Hos_Sanction", 32),
               HText("BDN01", 2),
               HText("Hos_BillItem", 32),
               HText("Center_ItemName", 128),
               HText("IAF03", 10),
               HText("IAF04", 30),
               HText("IAE03", 10),
               HText("IAE04", 30),
               HInt("IAM06"),
               HText("IAM07", 1024),
               HCur("IAM05"),
               HText("IAM08", 50),
               HText("IAM12", 20),
               HText("IAM13", 128),
               HText("IAW03", 10),
               HText("IAH06", 128),
               HText("IAH07", 128),
               HText("ABBRP", 30),
               HText("ABBRW", 30),
               HText("ABBRPA", 30),
               HText("ABBRWA", 30),
               HText("IAH14", 64),
               HText("IAH15", 20),
               HText("IAH16", 30)});
    // Adds IAH17 through IAH22 as currency, filling the gap between IAH16 above and IAH23 below.
    AddFieldRange("IAH", 17, 22, vx::FieldType::Currency);
    AddFields({HInt("IAH23"), HInt("IAH24"), HCur("IAH25"), HInt("IAH26"), HText("IAH27", 2),
               HInt("IAH28"), HInt("IAH29"), HInt("IAH30"), HInt("IAH31"), HText("IAH32", 64),
               HText("IAH33", 50), HText("IAH34", 50), HText("IAH35", 50), HText("IAH36", 50),
               HText("IAH37", 10), HText("IAH38", 10), HInt("ACF01"), HText("IAH40", 2)});
    // Adds IAH41 through IAH44 as text of up to 1024 characters, between IAH40 and IAH45.
    AddFieldRange("IAH", 41, 44, vx::FieldType::String, 1024);
    AddFields({HDate("IAH45"), HDate("IAH46"), HText("IAH48", 64), HInt("BCE01"),
               HText("BCE03", 32), HDate("IAM10"), HDate("IAM11"), HDate("IAM16"), HCur("IAM17"),
               HInt("SelectedRowCount"), HInt("SelectedRowNo")});
}

void TMatchInfo::SaveCurrentRow() {
    // Hands the record, statement 2172 and a caption naming the charge-item match save to the
    // shared saver, which writes the current row as one document and moves on.
    vx::core::SaveMatchRow(*this, SqlSave, "保存收费项目对码信息");
}

void TMatchInfo::MarkWrongMatches(int institution, int value) {
    // The statement takes the institution first and the value second, and nothing is read back
    // here.
    vx::core::TableStore().Execute(SqlMarkWrongMatches,
                                   {vx::Variant(institution), vx::Variant(value)});
}
