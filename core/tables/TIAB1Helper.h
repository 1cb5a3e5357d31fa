#pragma once
// Sub-centres of an institution (table IAB1): IAB02 code, IAB03 name.
#include "tables/TVXSITableHelper.h"

class TIAB1Helper : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/IAB1";
    /// Statement of Save: named parameters Operation, IAB01, IAB02, IAB03, IAA01.
    static constexpr int SqlSave = 2159;

    TIAB1Helper() : TVXSITableHelper(NodePath) {}

    VX_HELPER_INT(IAB01)
    VX_HELPER_TEXT(IAB02)
    VX_HELPER_TEXT(IAB03)
    VX_HELPER_INT(IAA01)

    /// Saves the current row (operation 1 add, 2 change, 3 delete); the table is empty
    /// afterwards, also when the save fails.
    void Save(int operation);

protected:
    void CreateFields() override;
};
