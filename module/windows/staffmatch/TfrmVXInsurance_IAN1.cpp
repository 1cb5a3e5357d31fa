/*
 * Sets up the staff matching window: the StaffMatch kind, the kbmEmployee list, three hospital
 * columns plus the centre code column, and the two query captions. Its edit dialog is the staff
 * match dialog over the logic's current row.
 */
#include "windows/staffmatch/TfrmVXInsurance_IAN1.h"

#include "windows/staffmatch/TfrmVXInsurance_IAN1_Edit.h"

namespace vx {

TfrmVXInsurance_IAN1::TfrmVXInsurance_IAN1(QWidget* parent,
                                           std::unique_ptr<windows::InsuranceCentre> centre,
                                           std::unique_ptr<data::DataPort> data)
    : CodeMatchForm(parent, staffmatch::StaffMatch, "kbmEmployee",
                    {{"BCE02", "员工编码", false},
                     {"BCE03", "员工姓名", false, 100},
                     {"BCK03", "部门", false, 120},
                     {"IAN04", "中心指定人员编码", true, 150}},
                    "未对码人员(&Q)", "已对码人员(&W)", std::move(centre), std::move(data)) {
    setObjectName("TfrmVXInsurance_IAN1");
}

// Runs the dialog modally and reports true only when it was accepted.
bool TfrmVXInsurance_IAN1::EditMatch() {
    TfrmVXInsurance_IAN1_Edit dialog(Logic().Context(), Logic().Institution(), Logic().kbmList,
                                     this);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vx
