/*
 * Drives the ratio edit dialog without widgets. Start fills the public boxes from the window's
 * current ratio or leaves a fresh record. The Choose methods and LookUpRatio propose the stored
 * self-pay ratio for the chosen combination. The two setters keep self-pay and fund-pay summing to
 * one, and Save checks the boxes, asks the clerk, writes the record, then either closes or resets
 * for another ratio.
 */
#include "windows/ratios/RatioEditor.h"

#include "data/RowValues.h"
#include "errors/VxError.h"

namespace vx::ratios {

namespace {

constexpr Currency One = Currency::FromInt(1);

} // namespace

RatioEditor::RatioEditor(windows::ClerkContext& context, int institution, EditMode mode,
                         const MemTable& windowRatios)
    : m_context(context), m_institution(institution), m_mode(mode), m_windowRatios(windowRatios),
      m_record(TVXSIDataSet::Create<TIAV1Helper>()) {}

std::string RatioEditor::CaptionText() const {
    return std::string(EditCaption) + "-" + (m_mode == EditMode::Edit ? "编辑" : "新增");
}

void RatioEditor::NewRecord() {
    m_record->EmptyTable();
    m_record->SetIAA01(m_institution);
    // In edit mode, Start replaces this 0 with the edited row's IAV01 right after.
    m_record->SetIAV01(0);
}

void RatioEditor::Start() {
    if (m_mode == EditMode::Add) {
        NewRecord();
        return;
    }
    if (!data::Loaded(m_windowRatios))
        throw VxError(EmptyListText);
    NewRecord();
    m_record->SetIAV01(data::CurrentInt(m_windowRatios, "IAV01"));
    category = data::CurrentText(m_windowRatios, "IAW03");
    person = data::CurrentText(m_windowRatios, "IAK25");
    // ACF01 is stored from 1 to 3 while kindIndex counts from 0, so a stored 2 gives index 1. Any
    // other stored value gives -1, which Save refuses.
    kindIndex = data::CurrentInt(m_windowRatios, "ACF01") - 1;
    if (kindIndex < 0 || kindIndex > 2)
        kindIndex = -1;
    note = data::CurrentText(m_windowRatios, "IAV06");
    const Variant selfPay = m_windowRatios.FieldByName("IAV05").Value();
    SetSelfPay(selfPay.IsNull() ? Currency() : selfPay.AsCurrency());
    if (m_selfPay == Currency())
        m_fundPay = One;
}

void RatioEditor::Changed() {
    if (onChange)
        onChange();
}

void RatioEditor::ChooseCategory(const std::string& chosen) {
    category = chosen;
    // An empty category leaves CategoryRatios as it was, but the ratio is still looked up.
    if (!category.empty())
        OpenRatios(m_context.Data(), 0, m_institution, {}, category, m_categoryRatios);
    LookUpRatio();
}

void RatioEditor::ChoosePerson(const std::string& chosen) {
    person = chosen;
    LookUpRatio();
}

void RatioEditor::LookUpRatio() {
    MemTable found;
    // kindIndex + 1 turns the box index back into the stored kind.
    OpenRatios(m_context.Data(), kindIndex + 1, m_institution, person, category, found);
    // With no stored ratio the proposal is self-pay 1 and fund-pay 0. A stored NULL counts as 0,
    // and the first found row is used. Both ratios are written and onChange always fires.
    Currency selfPay = One;
    if (data::Loaded(found)) {
        found.First();
        const Variant stored = found.FieldByName("IAV05").Value();
        selfPay = stored.IsNull() ? Currency() : stored.AsCurrency();
    }
    m_selfPay = selfPay;
    m_fundPay = One - selfPay;
    Changed();
}

void RatioEditor::SetSelfPay(Currency value) {
    m_selfPay = value;
    // Currency keeps four decimals: the complement is exact at that rounding.
    const Currency fund = One - value;
    // Self-pay 0.2 gives fund-pay 0.8. onChange fires only when the fund-pay actually changes.
    if (fund != m_fundPay) {
        m_fundPay = fund;
        Changed();
    }
}

void RatioEditor::SetFundPay(Currency value) {
    m_fundPay = value;
    const Currency selfPay = One - value;
    if (selfPay != m_selfPay) {
        m_selfPay = selfPay;
        Changed();
    }
}

void RatioEditor::Refuse(const char* control, const char* message) {
    // The focus callback, when set, replaces the context's focus. In either case the VxError ends
    // the caller's save.
    if (focus)
        focus(control);
    else
        m_context.Focus(control);
    throw VxError(message);
}

bool RatioEditor::Save() {
    if (category.empty())
        Refuse("cmbIAW03", "请选择偿付类别！");
    if (person.empty())
        Refuse("cmbIAK25", "请选择人员类别！");
    if (kindIndex < 0 || kindIndex > 2)
        Refuse("cmbACF01", "请选择业务类别！");
    // The bounds are inclusive, so 0 and 1 both pass.
    if (m_selfPay > One || m_selfPay < Currency())
        Refuse("edtIAV05", "自负比例必须大于0并且小于1！");
    // For example, self-pay 0.3 with fund-pay 0.6 is refused here.
    if (m_selfPay + m_fundPay != One)
        Refuse("edtIAV05", "自负比例和报销比例之和应为1！");
    // A declined confirmation saves nothing and keeps the dialog open.
    if (!m_context.Confirm("您确定要保存吗？"))
        return false;
    m_record->SetACF01(kindIndex + 1);
    m_record->SetIAW03(category);
    m_record->SetIAK25(person);
    m_record->SetIAA01(m_institution);
    m_record->SetIAV05(m_selfPay);
    m_record->SetIAV06(note);
    m_record->Save();
    // m_saved stays true through later resets, so Saved() reports any save since the dialog
    // opened.
    m_saved = true;
    if (!continueAdding)
        return true;
    // For another ratio the choices and the note are cleared, while kindIndex and the two ratios
    // stay. The record restarts with the same institution, and false keeps the dialog open.
    person.clear();
    category.clear();
    note.clear();
    NewRecord();
    Changed();
    return false;
}

} // namespace vx::ratios
