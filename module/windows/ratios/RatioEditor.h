#pragma once
// What the ratio edit dialog does, without widgets: the boxes of one ratio, the ratios of the
// chosen category, the proposed ratio of a combination, the two complementary ratios, and the
// checks and the save through the ratio record.
#include "tables/TIAV1Helper.h"
#include "values/Currency.h"
#include "windows/common/ClerkContext.h"
#include "windows/ratios/RatiosLogic.h"

#include <memory>
#include <string>

namespace vx::ratios {

inline constexpr const char* EditCaption = "保险偿付费别与人员类别报销比例设置";

class RatioEditor final {
public:
    /// `windowRatios` is the window's list; in edit mode its current row is the one edited.
    RatioEditor(windows::ClerkContext& context, int institution, EditMode mode,
                const vx::MemTable& windowRatios);
    RatioEditor(const RatioEditor&) = delete;
    RatioEditor& operator=(const RatioEditor&) = delete;

    /// Fills the boxes: the edited row's values, or an empty new ratio.
    void Start();
    EditMode Mode() const { return m_mode; }
    int Institution() const { return m_institution; }
    /// The dialog's caption with "-编辑" or "-新增".
    std::string CaptionText() const;

    /// A category chosen: its ratios into CategoryRatios(), then the proposed ratio.
    void ChooseCategory(const std::string& category);
    /// A person category chosen: the proposed ratio.
    void ChoosePerson(const std::string& person);
    /// The stored self-pay ratio of the boxes' combination, 1 when there is none.
    void LookUpRatio();
    /// The two ratios stay complementary; each is written only when it differs.
    void SetSelfPay(Currency value);
    void SetFundPay(Currency value);

    /// Checks, asks, saves. True when the dialog closes; with continueAdding ticked it stays
    /// open on a fresh ratio.
    bool Save();
    /// Whether anything was saved since the dialog opened.
    bool Saved() const { return m_saved; }

    std::string category;
    std::string person;
    int kindIndex = 2; ///< 0 门诊, 1 住院, 2 综合; -1 none
    std::string note;
    bool continueAdding = false;
    Currency SelfPay() const { return m_selfPay; }
    Currency FundPay() const { return m_fundPay; }
    const vx::MemTable& CategoryRatios() const { return m_categoryRatios; }
    vx::MemTable& CategoryRatios() { return m_categoryRatios; }
    /// Told after the values changed by themselves (a looked-up or complementary ratio).
    std::function<void()> onChange;
    /// Puts the focus on a box of the dialog ("cmbIAW03", "edtIAV05", …); unset: the
    /// context's focus.
    std::function<void(const std::string& control)> focus;

private:
    void NewRecord();
    void Refuse(const char* control, const char* message);
    void Changed();

    windows::ClerkContext& m_context;
    const int m_institution;
    const EditMode m_mode;
    const vx::MemTable& m_windowRatios;
    std::unique_ptr<TIAV1Helper> m_record;
    vx::MemTable m_categoryRatios;
    Currency m_selfPay;
    Currency m_fundPay;
    bool m_saved = false;
};

} // namespace vx::ratios
