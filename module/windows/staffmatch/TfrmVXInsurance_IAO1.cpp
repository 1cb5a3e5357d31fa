/*
 * Builds the department matching window on the shared code-match form and opens the department
 * edit dialog for the list's current row. The form's logic supplies the clerk context, the
 * institution and the list the dialog works on.
 */
#include "windows/staffmatch/TfrmVXInsurance_IAO1.h"

#include "windows/staffmatch/TfrmVXInsurance_IAO1_Edit.h"

namespace vx {

TfrmVXInsurance_IAO1::TfrmVXInsurance_IAO1(QWidget* parent,
                                           std::unique_ptr<windows::InsuranceCentre> centre,
                                           std::unique_ptr<data::DataPort> data)
    : CodeMatchForm(parent, staffmatch::DepartmentMatch, "kbmDept",
                    {{"BCK01", "科室ID", false},
                     {"BCK02", "科室编号", false},
                     {"BCK03", "科室名称", false, 120},
                     {"IAO04", "中心科室编码", true, 150}},
                    "未对码科室(&Q)", "已对码科室(&W)", std::move(centre), std::move(data)) {
    setObjectName("TfrmVXInsurance_IAO1");
}

bool TfrmVXInsurance_IAO1::EditMatch() {
    TfrmVXInsurance_IAO1_Edit dialog(Logic().Context(), Logic().Institution(), Logic().kbmList,
                                     this);
    // True only when the clerk accepts the dialog; a cancel or a close returns false.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vx
