#pragma once
// The insurance panel of the outpatient settlement window: one value per row, each showing a
// field of the insurance visit record, plus the two lists that depend on the institution
// (sub-centres and outpatient medical categories). The window shows the panel twice, once on
// the registration page and once on the settlement page.
#include "windows/common/InsurancePanel.h"

class TIAR1Helper;

namespace vx {

class OutCheckoutPanel final : public windows::InsurancePanel {
public:
    /// The rows 保险机构 … 医保登记ID; 医保登记ID is read-only, 人员类别 survives clearing.
    OutCheckoutPanel();

    /// Every panel field, the institution included, into the record's edit buffer; not
    /// 医保登记ID, which only the record's own row gives.
    void WriteTo(TIAR1Helper& record) const;
    /// Every panel row from the record, 医保登记ID included.
    void ReadFrom(const TIAR1Helper& record);
};

} // namespace vx
