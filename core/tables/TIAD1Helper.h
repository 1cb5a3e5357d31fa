#pragma once
// The insurance disease catalogue (table IAD1).
#include "tables/TVXSITableHelper.h"

class TIAD1Helper : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/IAD1";
    /// Statement: save one disease (:Document).
    static constexpr int SqlSave = 2191;

    TIAD1Helper() : TVXSITableHelper(NodePath) {}

    VX_HELPER_GET_TEXT(ABBRP)
    VX_HELPER_GET_TEXT(ABBRW)
    VX_HELPER_GET_TEXT(ABW01)
    VX_HELPER_GET_INT(ENABL)
    VX_HELPER_INT(IAA01)
    VX_HELPER_GET_TEXT(IAD03)
    VX_HELPER_GET_TEXT(IAD04)
    VX_HELPER_GET_TEXT(IAD07)
    VX_HELPER_GET_CUR(IAD11)
    VX_HELPER_GET_DATE(IAD13)
    VX_HELPER_GET_DATE(IAD14)
    VX_HELPER_GET_TEXT(IAD15)
    VX_HELPER_GET_TEXT(IAD16)
    VX_HELPER_GET_TEXT(IAD17)
    VX_HELPER_GET_TEXT(IAD18)

    /// Writes the current row as one document to statement 2191 and moves to the next row.
    void SaveCurrentRow();
    /// Writes up to `count` rows from the current one as one document to statement 2191 (one
    /// transaction) and moves past them; answers how many it wrote.
    int SaveRows(int count);

protected:
    void CreateFields() override;
};
