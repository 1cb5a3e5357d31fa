#pragma once
// Fee category classes (table IAG1), a tree: IAG01A the parent, LVLNR the level.
#include "tables/TVXSITableHelper.h"

class TIAG1Helper : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/Data";
    /// Statement of Save: named parameters Operation, IAG01, IAA01, IAG03, IAG04, ABBRP,
    /// ABBRW, IAG01A, LVLNR.
    static constexpr int SqlSave = 2206;

    TIAG1Helper() : TVXSITableHelper(NodePath) {}

    VX_HELPER_INT(IAG01)
    VX_HELPER_INT(IAA01)
    VX_HELPER_TEXT(IAG03)
    VX_HELPER_TEXT(IAG04)
    VX_HELPER_TEXT(ABBRP)
    VX_HELPER_TEXT(ABBRW)
    VX_HELPER_INT(IAG01A)
    VX_HELPER_INT(LVLNR)

    /// Saves the current row (operation 1 add, 2 change, 3 delete); the table is empty
    /// afterwards, also when the save fails.
    void Save(int operation);

    /// The drop-down list of an institution: statement 2207, value IAG01, description IAG04.
    static constexpr int SqlDropDown = 2207;
    static constexpr const char* DropDownValueField = "IAG01";
    static constexpr const char* DropDownDescriptionField = "IAG04";
    /// Opens the institution's list into `rows` (the editors turn its rows into items).
    static void LoadDropDownRows(int institution, vx::MemTable& rows);

protected:
    void CreateFields() override;
};
