#pragma once
// Insurance fee categories (table IAF1); IAG03 the code of their class.
#include "tables/TVXSITableHelper.h"

class TIAF1Helper : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/IAF1";
    /// Statement of Save: named parameters Operation, IAF01, IAA01, IAF03, IAF04, ABBRP,
    /// ABBRW, IAG03.
    static constexpr int SqlSave = 2212;

    TIAF1Helper() : TVXSITableHelper(NodePath) {}

    VX_HELPER_INT(IAF01)
    VX_HELPER_INT(IAA01)
    VX_HELPER_TEXT(IAF03)
    VX_HELPER_TEXT(IAF04)
    VX_HELPER_TEXT(ABBRP)
    VX_HELPER_TEXT(ABBRW)
    VX_HELPER_TEXT(IAG03)

    /// Saves the current row (operation 1 add, 2 change, 3 delete); the table is empty
    /// afterwards, also when the save fails.
    void Save(int operation);

    /// The drop-down list of an institution: statement 2168, value IAF03, description IAF04.
    static constexpr int SqlDropDown = 2168;
    static constexpr const char* DropDownValueField = "IAF03";
    static constexpr const char* DropDownDescriptionField = "IAF04";
    /// Opens the institution's list into `rows` (the editors turn its rows into items).
    static void LoadDropDownRows(int institution, vx::MemTable& rows);

protected:
    void CreateFields() override;
};
