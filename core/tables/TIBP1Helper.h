#pragma once
// Payment rules of catalogue items (table IBP1): person treatment class, item grade and
// self-pay ratio per item. Owned by a TIAH1Helper; IAH1RecNo ties a rule to the position of
// its item in the owner's table and is not a database column.
#include "tables/TVXSITableHelper.h"

#include <functional>

class TIBP1Helper : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/IBP1";

    TIBP1Helper() : TVXSITableHelper(NodePath) {}

    VX_HELPER_INT(IBP01)
    VX_HELPER_INT(IAH01)
    VX_HELPER_TEXT(IBP03)
    VX_HELPER_TEXT(IBP04)
    VX_HELPER_CUR(IBP05)
    VX_HELPER_TEXT(IBP06)
    VX_HELPER_INT(IAH1RecNo)

    /// Gives rows inserted without IAH1RecNo the position the owner reports when posted.
    void SetOwnerPosition(std::function<int()> position);

protected:
    void CreateFields() override;

private:
    std::function<int()> m_ownerPosition;
};
