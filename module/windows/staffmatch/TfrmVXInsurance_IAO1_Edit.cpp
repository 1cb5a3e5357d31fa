/*
 * Builds the department match dialog on the shared code-match dialog, showing the row's department
 * code and name beside the field for the centre's department code.
 */
#include "windows/staffmatch/TfrmVXInsurance_IAO1_Edit.h"

namespace vx {

TfrmVXInsurance_IAO1_Edit::TfrmVXInsurance_IAO1_Edit(const windows::ClerkContext& context,
                                                     int institution, MemTable& list,
                                                     QWidget* parent)
    : CodeMatchDialog(context, staffmatch::DepartmentMatch, institution, list,
                      {{"BCK02", "科室编码"}, {"BCK03", "科室名称"}}, "中心科室编码", parent) {
    setObjectName("TfrmVXInsurance_IAO1_Edit");
}

} // namespace vx
