#pragma once
// The department matching window (window 8): hospital departments matched to the centre's
// department codes.
#include "windows/staffmatch/CodeMatchForm.h"

namespace vx {

class TfrmVXInsurance_IAO1 : public staffmatch::CodeMatchForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 8;
    explicit TfrmVXInsurance_IAO1(QWidget* parent = nullptr,
                                  std::unique_ptr<windows::InsuranceCentre> centre = {},
                                  std::unique_ptr<data::DataPort> data = {});

protected:
    bool EditMatch() override;
};

} // namespace vx
