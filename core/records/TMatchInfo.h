#pragma once
// The match of hospital charge items to centre catalogue items (table IAM1), as the matching
// windows store it and send it to the driver (upload, undo, review download). The driver
// answers with the same record, possibly with changed rows (a new review state).
#include "tables/TVXSITableHelper.h"

class TMatchInfo : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/IAM1";
    /// Statement: store the rows of one document (:Document), keeping the history.
    static constexpr int SqlSave = 2172;
    /// Statement: prepare the list of wrong matches (institution, item type).
    static constexpr int SqlMarkWrongMatches = 2316;

    TMatchInfo() : TVXSITableHelper(NodePath) {}

    VX_HELPER_TEXT(BBY04)
    VX_HELPER_TEXT(BBY05)
    VX_HELPER_TEXT(IAH04)
    VX_HELPER_INT(IAA01)
    VX_HELPER_INT(IAH01)

    VX_HELPER_SET_TEXT(ABF01)
    VX_HELPER_SET_TEXT(ABF02)
    VX_HELPER_SET_TEXT(BAG11)
    VX_HELPER_SET_TEXT(BBY10)
    VX_HELPER_SET_TEXT(BBY11)
    VX_HELPER_SET_TEXT(BCT18)
    VX_HELPER_SET_TEXT(BDN01)
    VX_HELPER_SET_TEXT(Center_ItemName)
    VX_HELPER_SET_TEXT(Hos_BillItem)
    VX_HELPER_SET_TEXT(Hos_DosageForm)
    VX_HELPER_SET_TEXT(Hos_DosageUnit)
    VX_HELPER_SET_TEXT(Hos_Manufacture)
    VX_HELPER_SET_TEXT(Hos_Sanction)
    VX_HELPER_SET_TEXT(Hos_Standard)
    VX_HELPER_SET_TEXT(Hos_Unit)
    VX_HELPER_SET_TEXT(IAE03)
    VX_HELPER_SET_TEXT(IAF03)
    VX_HELPER_SET_TEXT(IAM07)
    VX_HELPER_SET_TEXT(IAM08)
    VX_HELPER_SET_TEXT(IAM12)
    VX_HELPER_SET_TEXT(IAM13)
    VX_HELPER_SET_TEXT(IAW03)
    VX_HELPER_SET_INT(BBY01)
    VX_HELPER_SET_INT(IAM01)
    VX_HELPER_SET_INT(IAM06)
    VX_HELPER_SET_CUR(BAG09)
    VX_HELPER_SET_CUR(Hos_Price)
    VX_HELPER_SET_CUR(IAH18)
    VX_HELPER_SET_CUR(IAM05)
    VX_HELPER_SET_CUR(IAM17)
    VX_HELPER_SET_DATE(IAM10)
    VX_HELPER_SET_DATE(IAM11)

    /// Writes the current row as one document to statement 2172 and moves to the next row, so
    /// that calls from the first row store every row once. On an empty table the document has
    /// no row. Database errors reach the caller.
    void SaveCurrentRow();

    /// Runs statement 2316 with the institution and the second value (the item type), before
    /// the list of matches whose centre code no longer exists is read.
    static void MarkWrongMatches(int institution, int value);

protected:
    void CreateFields() override;
};
