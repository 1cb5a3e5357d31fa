/*
 * Builds the staff match dialog on the shared code-match dialog, showing the row's employee code,
 * name and department beside the field for the centre's assigned code.
 */
#include "windows/staffmatch/TfrmVXInsurance_IAN1_Edit.h"

namespace vx {

TfrmVXInsurance_IAN1_Edit::TfrmVXInsurance_IAN1_Edit(const windows::ClerkContext& context,
                                                     int institution, MemTable& list,
                                                     QWidget* parent)
    : CodeMatchDialog(context, staffmatch::StaffMatch, institution, list,
                      {{"BCE02", "员工编码"}, {"BCE03", "员工姓名"}, {"BCK03", "员工所在科室"}},
                      "中心指定编码", parent) {
    setObjectName("TfrmVXInsurance_IAN1_Edit");
}

} // namespace vx
