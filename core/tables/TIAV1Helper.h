#pragma once
// Reimbursement ratios by person category and reimbursement fee class (table IAV1). Note the
// node path: the ratio rows travel as "/Root/Ie".
#include "tables/TVXSITableHelper.h"

class TIAV1Helper : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/Ie";
    /// Statement: store one ratio (IAV01 0: the row of the same institution, business kind,
    /// fee class and person category, or a new one; changed otherwise). Its parameters are
    /// named :ACF01, :IAK25, :IAW03, :IAV05, :IAV06, :IAA01, :IAV01; a text without them is a
    /// format template of the seven values in that order.
    static constexpr int SqlSave = 2179;

    TIAV1Helper() : TVXSITableHelper(NodePath) {}

    VX_HELPER_GET_INT(IAV01)
    VX_HELPER_INT(ACF01)
    VX_HELPER_TEXT(IAK25)
    VX_HELPER_TEXT(IAW03)
    VX_HELPER_CUR(IAV05)
    VX_HELPER_TEXT(IAV06)
    VX_HELPER_INT(IAA01)
    /// The key of the row to change (0: a new row).
    VX_HELPER_SET_INT(IAV01)

    /// Runs statement 2179 with the current row's values (bound, or as quoted values in a
    /// format template: a note may hold any character); then empties the table.
    void Save();

protected:
    void CreateFields() override;
};
