#pragma once
// The department match dialog: the list's current row and the centre code picked for it.
#include "windows/staffmatch/CodeMatchDialog.h"

namespace vx {

class TfrmVXInsurance_IAO1_Edit : public staffmatch::CodeMatchDialog {
    Q_OBJECT
public:
    TfrmVXInsurance_IAO1_Edit(const windows::ClerkContext& context, int institution, MemTable& list,
                              QWidget* parent = nullptr);
};

} // namespace vx
