#pragma once
// The staff matching window (window 7): hospital employees matched to the codes the centre gave
// them.
#include "windows/staffmatch/CodeMatchForm.h"

namespace vx {

class TfrmVXInsurance_IAN1 : public staffmatch::CodeMatchForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 7;
    explicit TfrmVXInsurance_IAN1(QWidget* parent = nullptr,
                                  std::unique_ptr<windows::InsuranceCentre> centre = {},
                                  std::unique_ptr<data::DataPort> data = {});

protected:
    bool EditMatch() override;
};

} // namespace vx
