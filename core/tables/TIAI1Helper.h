#pragma once
// Medical categories (table IAI1); ACF01 the service they apply to, ISDEF the default.
#include "tables/TVXSITableHelper.h"

class TIAI1Helper : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/IAI1";
    /// Statement of Save: named parameters Operation, IAI01, IAA01, IAI03, IAI04, ACF01, ISDEF.
    static constexpr int SqlSave = 2204;

    TIAI1Helper() : TVXSITableHelper(NodePath) {}

    VX_HELPER_INT(IAI01)
    VX_HELPER_INT(IAA01)
    VX_HELPER_TEXT(IAI03)
    VX_HELPER_TEXT(IAI04)
    VX_HELPER_INT(ACF01)
    VX_HELPER_INT(ISDEF)

    /// Saves the current row (operation 1 add, 2 change, 3 delete); the table is empty
    /// afterwards, also when the save fails.
    void Save(int operation);

protected:
    void CreateFields() override;
};
