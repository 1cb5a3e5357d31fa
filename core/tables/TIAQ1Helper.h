#pragma once
// Fee details and their upload state (table IAQ1), one row per fee detail VAJ01.
#include "tables/TVXSITableHelper.h"

class TIAQ1Helper : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/IAQ1";
    /// Statement: store every row (:Document), matched by VAJ01.
    static constexpr int SqlSave = 2195;

    TIAQ1Helper() : TVXSITableHelper(NodePath) {}

    VX_HELPER_SET_TEXT(IAH04)
    VX_HELPER_SET_INT(IAQ02)
    VX_HELPER_SET_INT(VAJ01)

    /// Raises "请设置VAJ01值！" when a row has no fee detail id (VAJ01 0 or empty).
    void CheckRows();
    /// CheckRows, then all rows as one document to statement 2195; a pending edit is posted,
    /// and the table emptied when asked.
    void SaveAll(bool emptyAfterwards);

protected:
    void CreateFields() override;
};
