#pragma once
// Hospital charge items as the hospital reports them to the centre (commands 100201 and
// 100202). The rows sit at /Root/Ie, so each row is an "Ie" element inside an "Ie" element.
// It has no save of its own.
#include "tables/TVXSITableHelper.h"

class THosItem : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/Ie";

    THosItem() : TVXSITableHelper(NodePath) {}

    VX_HELPER_TEXT(BBY04)
    VX_HELPER_TEXT(BBY05)
    VX_HELPER_SET_INT(BBY01)
    VX_HELPER_SET_TEXT(BBX05)
    VX_HELPER_SET_TEXT(BBY06)
    VX_HELPER_SET_TEXT(BBE02)
    VX_HELPER_SET_TEXT(BBY08)
    VX_HELPER_SET_TEXT(BAP02)
    VX_HELPER_SET_TEXT(BDG02)
    VX_HELPER_SET_CUR(BCT30)
    VX_HELPER_SET_TEXT(BCT18)
    VX_HELPER_SET_CUR(BCT19)
    VX_HELPER_SET_TEXT(BBY10)
    VX_HELPER_SET_TEXT(BBY11)
    VX_HELPER_SET_TEXT(ABF01)
    VX_HELPER_SET_TEXT(ABF02)
    VX_HELPER_SET_CUR(BBY25)
    VX_HELPER_SET_TEXT(BCT15)
    VX_HELPER_SET_TEXT(BAG11)
    VX_HELPER_SET_TEXT(BBY29)
    VX_HELPER_SET_TEXT(BDN01)
    VX_HELPER_SET_CUR(BAG09)

protected:
    void CreateFields() override;
};
