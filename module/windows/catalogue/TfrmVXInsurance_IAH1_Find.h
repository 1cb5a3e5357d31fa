#pragma once
// 过滤设置: the update dates and the three class boxes of the catalogue list's filter. OK
// builds the statement (CatalogueFilter) and closes; an empty date keeps the dialog open.
#include "frame/forms/TDForm.h"
#include "windows/catalogue/CatalogueFilter.h"

#include <string>

class QComboBox;
class QLineEdit;

namespace vx {

class TfrmVXInsurance_IAH1_Find : public TDForm {
    Q_OBJECT
public:
    TfrmVXInsurance_IAH1_Find(const windows::ClerkContext& context, int institution,
                              QWidget* parent = nullptr);
    ~TfrmVXInsurance_IAH1_Find() override;

    /// The statement built by OK.
    const std::string& Statement() const { return m_statement; }
    /// What the boxes hold now.
    catalogue::FilterChoice Choice() const;

    QLineEdit* edtDate1 = nullptr;
    QLineEdit* edtDate2 = nullptr;
    QComboBox* cmbIAW03 = nullptr;
    QComboBox* cmbIAF03 = nullptr;
    QComboBox* cmbIAE03 = nullptr;

protected:
    bool ValidateOK() override;

private:
    QComboBox* ClassBox(const char* name, int sqlNumber, const char* code, const char* text);

    const windows::ClerkContext& m_context;
    int m_institution;
    std::string m_statement;
};

} // namespace vx
