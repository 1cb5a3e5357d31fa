#pragma once
// Insurance kinds (table IAY1).
#include "tables/TVXSITableHelper.h"

class TIAY1Helper : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/IAY1";
    /// Statement of Save: named parameters Operation, IAY01, IAA01, IAY03, IAY04.
    static constexpr int SqlSave = 2219;

    TIAY1Helper() : TVXSITableHelper(NodePath) {}

    VX_HELPER_INT(IAY01)
    VX_HELPER_INT(IAA01)
    VX_HELPER_TEXT(IAY03)
    VX_HELPER_TEXT(IAY04)

    /// Saves the current row (operation 1 add, 2 change, 3 delete); the table is empty
    /// afterwards, also when the save fails.
    void Save(int operation);

protected:
    void CreateFields() override;
};
