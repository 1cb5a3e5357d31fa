#pragma once
// The match of hospital diseases to the insurance disease catalogue (table IBO1).
#include "tables/TVXSITableHelper.h"

class TIBO1MatchInfo : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/IBO1";
    /// Statement: store the rows of one document (:Document).
    static constexpr int SqlSave = 2496;

    TIBO1MatchInfo() : TVXSITableHelper(NodePath) {}

    VX_HELPER_GET_TEXT(BAK05)
    VX_HELPER_SET_INT(BAK01)
    VX_HELPER_SET_INT(IAA01)
    VX_HELPER_SET_INT(IAD01)
    VX_HELPER_SET_TEXT(IAD03)
    VX_HELPER_SET_TEXT(IBO06)
    VX_HELPER_SET_TEXT(IBO11)
    VX_HELPER_SET_TEXT(IBO12)

    /// Writes the current row as one document to statement 2496 and moves to the next row.
    void SaveCurrentRow();

protected:
    void CreateFields() override;
};
