#pragma once
// The insurance base dictionaries (table IAX1): a tree of categories (IAX01A 0, carrying the
// category value IAX10) and their items (IAX01A the category's id).
#include "tables/TVXSITableHelper.h"

class TIAX1Helper : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/IAX1";
    /// Statements: save one row (named parameters; returns IAX01); the picker's item list
    /// (institution, category value IAX10).
    static constexpr int SqlSave = 2203;
    static constexpr int SqlPickList = 2300;

    TIAX1Helper() : TVXSITableHelper(NodePath) {}

    VX_HELPER_INT(IAX01)
    VX_HELPER_INT(IAX01A)
    VX_HELPER_INT(IAA01)
    VX_HELPER_TEXT(IAX04)
    VX_HELPER_TEXT(IAX05)
    VX_HELPER_TEXT(ABBRP)
    VX_HELPER_TEXT(ABBRW)
    VX_HELPER_INT(ROWNR)
    VX_HELPER_TEXT(IAX09)
    VX_HELPER_INT(IAX10)
    VX_HELPER_TEXT(IAX11)
    VX_HELPER_TEXT(IAX12)
    VX_HELPER_TEXT(IAX13)

    /// Saves the current row (operation 1 add, 2 change, 3 delete) and returns the row's id;
    /// the table is empty afterwards, also when the save fails.
    int Save(int operation);

protected:
    void CreateFields() override;
};
