#pragma once
// The automatic upload options dialog (caption "计划任务"): the way an institution's fees go up
// by themselves, the workstation that uploads them and the pre-checkout after each upload.
#include "frame/forms/TDForm.h"
#include "windows/inptmanage/AutoUploadOption.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTimeEdit;

class TfrmAutoUpLoadOption : public vx::TDForm {
    Q_OBJECT
public:
    static constexpr const char* Caption = "计划任务";
    /// A Yes/No question (text, title); true for Yes.
    using Question = std::function<bool(const std::string& text, const std::string& title)>;

    /// `workstationAddress` fills an empty address when the clerk agrees; `ask` defaults to
    /// the module's message box.
    explicit TfrmAutoUpLoadOption(std::string workstationAddress, Question ask = Question(),
                                  QWidget* parent = nullptr);

    /// Shows `settings` in the boxes.
    void SetSettings(const vx::inptmanage::TInptAutoUpLoadInfoSet& settings);
    /// The settings the boxes give (after OK).
    vx::inptmanage::TInptAutoUpLoadInfoSet Settings() const;
    /// The boxes as values.
    vx::inptmanage::OptionValues Values() const;

    /// Runs the dialog modally over `settings`; on OK they take the dialog's values.
    static bool Edit(vx::inptmanage::TInptAutoUpLoadInfoSet& settings,
                     const std::string& workstationAddress);

protected:
    bool ValidateOK() override;

private:
    void UpdateEnabling();
    int Method() const;

    std::string m_workstationAddress;
    Question m_ask;
    vx::inptmanage::TInptAutoUpLoadInfoSet m_settings;
    QTabWidget* m_pages = nullptr;
    QRadioButton* m_daily = nullptr;
    QRadioButton* m_periodic = nullptr;
    QRadioButton* m_manual = nullptr;
    QTimeEdit* m_uploadTime = nullptr;
    QLineEdit* m_interval = nullptr;
    QComboBox* m_unit = nullptr;
    QLineEdit* m_hostIp = nullptr;
    QCheckBox* m_preCheckout = nullptr;
};
