#pragma once
// The ratio edit dialog (caption "保险偿付费别与人员类别报销比例设置"): one ratio's category,
// person category, business kind, the two complementary ratios and a note, with the ratios of
// the chosen category below. The rules live in RatioEditor; "保存(&S)" saves, "关闭(&C)" closes.
#include "frame/forms/TDForm.h"
#include "windows/ratios/RatioEditor.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vx {

namespace widgets {
class GridControl;
}

class TfrmVXInsurance_IAV1_Edit : public TDForm {
    Q_OBJECT
public:
    /// The lists are the window's (institutions, categories, person categories).
    TfrmVXInsurance_IAV1_Edit(windows::ClerkContext& context, int institution,
                              ratios::EditMode mode, const MemTable& windowRatios,
                              const MemTable& institutions, const MemTable& categories,
                              const MemTable& persons, QWidget* parent = nullptr);
    ~TfrmVXInsurance_IAV1_Edit() override;

    ratios::RatioEditor& Editor() { return *m_editor; }
    /// Shows the editor's values in the boxes.
    void ShowValues();

    /// Runs the dialog; true when it saved something.
    static bool Run(QWidget* parent, windows::ClerkContext& context, int institution,
                    ratios::EditMode mode, const MemTable& windowRatios,
                    const MemTable& institutions, const MemTable& categories,
                    const MemTable& persons);

protected:
    bool ValidateOK() override;

private:
    void Guarded(const std::function<void()>& step);
    /// `step` for a change typed into `box`, which keeps its text meanwhile.
    void Typing(QLineEdit* box, const std::function<void()>& step);

    std::unique_ptr<ratios::RatioEditor> m_editor;
    QComboBox* m_institution = nullptr;
    QComboBox* m_category = nullptr;
    QComboBox* m_person = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_selfPay = nullptr;
    QLineEdit* m_fundPay = nullptr;
    QLineEdit* m_note = nullptr;
    QCheckBox* m_continue = nullptr;
    widgets::GridControl* m_grid = nullptr;
    bool m_showing = false;
    QLineEdit* m_typing = nullptr;
};

} // namespace vx
