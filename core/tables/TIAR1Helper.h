#pragma once
// The insurance registration of a visit (table IAR1): card data, categories and state of one
// insured outpatient or inpatient visit. Every settlement window owns one and sends it with
// each insurance command as "/Root/IAR1".
#include "tables/TVXSITableHelper.h"

class TIAR1Helper : public TVXSITableHelper {
public:
    static constexpr const char* NodePath = "/Root/IAR1";
    /// Statements: save (IAR01, document; returns IAR01), load by IAR01, load by visit id.
    static constexpr int SqlSave = 2194;
    static constexpr int SqlLoadByRegistration = 2373;
    static constexpr int SqlLoadByVisit = 2441;

    TIAR1Helper() : TVXSITableHelper(NodePath) {}

    VX_HELPER_SET_INT(ACF01)
    VX_HELPER_SET_INT(VAA01)
    VX_HELPER_INT(IAA01)
    VX_HELPER_TEXT(IAB02)
    VX_HELPER_TEXT(IAC02)
    VX_HELPER_TEXT(IAC03)
    VX_HELPER_TEXT(IAD03)
    VX_HELPER_TEXT(IAD04)
    VX_HELPER_TEXT(IAI03)
    VX_HELPER_TEXT(IAK04)
    VX_HELPER_TEXT(IAK05)
    VX_HELPER_INT(IAK22)
    VX_HELPER_GET_INT(IAR01)
    VX_HELPER_TEXT(IAR25)
    VX_HELPER_TEXT(IAR27)
    VX_HELPER_TEXT(IAR29)
    VX_HELPER_TEXT(IAR30)
    VX_HELPER_TEXT(IAR31)
    VX_HELPER_INT(IAR32)
    VX_HELPER_CUR(IAR33)
    VX_HELPER_TEXT(IAR43)
    VX_HELPER_TEXT(IAR45)
    VX_HELPER_INT(VAA07)

    /// Clears Memo, hands every row as one document to statement 2194 (parameters :IAR01 and
    /// :Document) and sets the current row's IAR01 to the id the statement returns, which is
    /// also returned.
    int Save();
    /// Statement 2373 with the id: copies the columns the helper has from the first row (null
    /// when there is none) into the current row (a new row on an empty table).
    void LoadByRegistration(int registrationId);
    /// Empties the helper, then statement 2441 with the visit id: no row leaves it empty;
    /// otherwise one row with the columns the helper has.
    void LoadByVisit(int visitId);

protected:
    void CreateFields() override;
};
