#pragma once
// The sub-centre dialog ("保险分中心(分管机构)"): one sub-centre in add or edit mode, with the
// institution it belongs to chosen from the window's list. OK hands the fields to the
// window's save; a refusal keeps the dialog open.
#include "frame/forms/TDForm.h"
#include "windows/registry/RegistryLogic.h"

#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;

namespace vx {

class TfrmVXInsurance_IAB1_Edit : public TDForm {
    Q_OBJECT
public:
    using Save = std::function<void(const registry::SubCentreDraft&)>;
    /// `institutions`: (IAA01, IAA03) of the window's list.
    TfrmVXInsurance_IAB1_Edit(QWidget* parent, bool adding, const registry::SubCentreDraft& draft,
                              const std::vector<std::pair<int, std::string>>& institutions,
                              Save save);
    ~TfrmVXInsurance_IAB1_Edit() override;

    registry::SubCentreDraft Draft() const;

protected:
    bool ValidateOK() override;

private:
    Save m_save;
    int m_id = 0;
    QComboBox* cbbIAA01 = nullptr;
    QLineEdit* edtIAB02 = nullptr;
    QLineEdit* edtIAB03 = nullptr;
};

} // namespace vx
