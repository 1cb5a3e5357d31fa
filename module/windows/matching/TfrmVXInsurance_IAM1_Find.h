#pragma once
// Finds hospital items through their centre item: a keyword and three dictionary boxes of the
// institution, each with "未设置" for items without a value there.
#include "data/DataPort.h"
#include "frame/forms/TDForm.h"
#include "windows/matching/MatchCondition.h"

class QComboBox;
class QLineEdit;

namespace vx {

class TfrmVXInsurance_IAM1_Find : public TDForm {
    Q_OBJECT
public:
    static constexpr const char* Caption = "根据关联的中心项目信息查找医院项目";

    explicit TfrmVXInsurance_IAM1_Find(QWidget* parent = nullptr);
    ~TfrmVXInsurance_IAM1_Find() override;

    /// Fills the three boxes with the institution's dictionaries.
    void Load(data::DataPort& data, int institution);
    /// What the clerk chose.
    matching::CentreItemFind Choice() const;

    QLineEdit* KeyWord() const { return m_keyWord; }
    QComboBox* RepayKinds() const { return m_repayKinds; }
    QComboBox* FeeKinds() const { return m_feeKinds; }
    QComboBox* PayKinds() const { return m_payKinds; }

    /// Runs the dialog; on OK `find` takes the choice.
    static bool Ask(QWidget* parent, data::DataPort& data, int institution,
                    matching::CentreItemFind& find);

protected:
    bool ValidateOK() override;

private:
    QLineEdit* m_keyWord = nullptr;
    QComboBox* m_repayKinds = nullptr;
    QComboBox* m_feeKinds = nullptr;
    QComboBox* m_payKinds = nullptr;
};

} // namespace vx
