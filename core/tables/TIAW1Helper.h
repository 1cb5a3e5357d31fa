#pragma once
// Reimbursement fee classes (table IAW1).
#include "tables/TVXSITableHelper.h"

class TIAW1Helper : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/IAW1";
    /// Statement of Save: named parameters Operation, IAW01, IAA01, IAW03, IAW04.
    static constexpr int SqlSave = 2210;

    TIAW1Helper() : TVXSITableHelper(NodePath) {}

    VX_HELPER_INT(IAW01)
    VX_HELPER_INT(IAA01)
    VX_HELPER_TEXT(IAW03)
    VX_HELPER_TEXT(IAW04)

    /// Saves the current row (operation 1 add, 2 change, 3 delete); the table is empty
    /// afterwards, also when the save fails.
    void Save(int operation);

    /// The drop-down list of an institution: statement 2169, value IAW03, description IAW04.
    static constexpr int SqlDropDown = 2169;
    static constexpr const char* DropDownValueField = "IAW03";
    static constexpr const char* DropDownDescriptionField = "IAW04";
    /// Opens the institution's list into `rows` (the editors turn its rows into items).
    static void LoadDropDownRows(int institution, vx::MemTable& rows);

protected:
    void CreateFields() override;
};
