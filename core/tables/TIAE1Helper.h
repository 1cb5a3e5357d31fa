#pragma once
// Claim types (table IAE1); IAE05 the self-paid mark.
#include "tables/TVXSITableHelper.h"

class TIAE1Helper : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/IAE1";
    /// Statement of Save: named parameters Operation, IAE01, IAA01, IAE03, IAE04, IAE05.
    static constexpr int SqlSave = 2209;

    TIAE1Helper() : TVXSITableHelper(NodePath) {}

    VX_HELPER_INT(IAE01)
    VX_HELPER_INT(IAA01)
    VX_HELPER_TEXT(IAE03)
    VX_HELPER_TEXT(IAE04)
    VX_HELPER_GET_INT(IAE05)

    /// Saves the current row (operation 1 add, 2 change, 3 delete); the table is empty
    /// afterwards, also when the save fails.
    void Save(int operation);

    /// The drop-down list of an institution: statement 2167, value IAE03, description IAE04.
    static constexpr int SqlDropDown = 2167;
    static constexpr const char* DropDownValueField = "IAE03";
    static constexpr const char* DropDownDescriptionField = "IAE04";
    /// Opens the institution's list into `rows` (the editors turn its rows into items).
    static void LoadDropDownRows(int institution, vx::MemTable& rows);

protected:
    void CreateFields() override;
};
