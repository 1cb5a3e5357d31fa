#pragma once
// The institution dialog ("保险机构信息"): one institution in add or edit mode. OK hands the
// fields to the window's save, which checks them; a refusal keeps the dialog open with the
// focus on the field.
#include "frame/forms/TDForm.h"
#include "windows/registry/RegistryLogic.h"

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace vx {

class TfrmVXInsurance_IAA1_Edit : public TDForm {
    Q_OBJECT
public:
    using Save = std::function<void(const registry::InstitutionDraft&)>;
    /// `parents`: (IAA01, IAA03) of the institutions a parent may be chosen from.
    TfrmVXInsurance_IAA1_Edit(QWidget* parent, bool adding, const registry::InstitutionDraft& draft,
                              const std::vector<std::pair<int, std::string>>& parents, Save save);
    ~TfrmVXInsurance_IAA1_Edit() override;

    registry::InstitutionDraft Draft() const;

protected:
    bool ValidateOK() override;

private:
    QLineEdit* AddLine(const char* name, const char* caption, int maxLength);

    Save m_save;
    QLineEdit* edtIAA01 = nullptr;
    QLineEdit* edtIAA02 = nullptr;
    QLineEdit* edtIAA03 = nullptr;
    QLineEdit* edtIAA04 = nullptr;
    QLineEdit* edtIAA06 = nullptr;
    QLineEdit* edtIAA07 = nullptr;
    QLineEdit* edtIAA08 = nullptr;
    QPlainTextEdit* edtIAA09 = nullptr;
    QSpinBox* edtROWNR = nullptr;
    QComboBox* cbbIAA01A = nullptr;
    QCheckBox* chkIAA05 = nullptr;
    QCheckBox* chkENABL = nullptr;
    QCheckBox* chkRONLY = nullptr;
    QFormLayout* m_form = nullptr;
};

} // namespace vx
