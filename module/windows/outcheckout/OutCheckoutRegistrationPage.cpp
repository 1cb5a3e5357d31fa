/*
 * Takes a hospital outpatient registration of regDate and registers it with the insurance centre,
 * or cancels that registration. SearchRegistration loads the picked registration into kbmMZGH and
 * its insurance visit into the InsuredVisit; ReadCard, Register and CancelRegistration then work
 * on that row and the panel. Register checks the visit, saves the record with the panel's values,
 * builds a payment row from the registration bill, sends it, merges the answer and marks the
 * record registered. CancelRegistration checks the stored state and marks the record cancelled.
 * Either clears the page on success.
 */
#include "windows/outcheckout/OutCheckoutRegistrationPage.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "records/TOutptRegParam.h"
#include "records/TVXSIPayments.h"
#include "tables/TIAR1Helper.h"
#include "text/Format.h"
#include "text/Utf8.h"
#include "windows/outcheckout/OutCheckoutSupport.h"

using vx::VxError;
using vx::data::CurrentInt;
using vx::data::Loaded;

namespace vx::outcheckout {

RegistrationPage::RegistrationPage(const Context& context, vx::MemTable& institutions)
    : m_context(context), m_insured(context, Page::Registration, institutions) {}

RegistrationPage::~RegistrationPage() = default;

// The current VAC01 of kbmMZGH is the visit id every operation uses.
int RegistrationPage::CurrentVisit() const {
    return CurrentInt(kbmMZGH, "VAC01");
}

void RegistrationPage::SearchRegistration(const std::string& text) {
    // A zero Unix time stands for an unset date.
    if (regDate.UnixMs() == 0)
        throw VxError("挂号日期不能为空！");
    const std::string typed = vx::Trim(text);
    if (typed.empty())
        return;
    vx::data::PickedRow row;
    // The search range is the single day regDate.
    if (!m_context.Data().Pick(
            {SqlRegistrations, typed, DateRange(regDate, regDate), {"VAA01", "VAC01"}}, row))
        return;
    const int visitId = IntOf(row["VAC01"]);
    // Loading again by VAC01 leaves kbmMZGH with only the picked registration.
    m_context.Data().BoundRows(SqlRegistrations, {{"VAC01", vx::Variant(visitId)}}, kbmMZGH,
                               "挂号信息");
    m_insured.LoadVisit(visitId);
}

void RegistrationPage::ReadCard() {
    m_insured.ReadCard(kbmMZGH, CurrentVisit());
}

// Any settled record of the visit refuses it. A registration-kind record that is already
// registered refuses it too, but a cancelled one does not.
void RegistrationPage::RefuseRegistered(int visitId) const {
    for (const StoredVisit& stored : InsuredVisit::StoredRecords(m_context.Data(), visitId)) {
        if (stored.state == VisitSettled)
            throw VxError("当前就诊已医保结算，不能再医保挂号！");
        if (stored.kind == KindRegistration && stored.state == VisitRegistered)
            throw VxError("当前挂号已医保挂号，不能重复医保挂号！");
    }
}

// When the panel carries a registration id, that stored record is loaded first. The registration
// row then supplies patient and visit, the kind is KindRegistration and the panel fills the rest.
// PostIfEditing puts pending edits into the row before Save.
TIAR1Helper& RegistrationPage::SaveRegistrationVisit(int visitId) {
    OutCheckoutPanel& panel = m_insured.Panel();
    TIAR1Helper& visit = m_insured.RecordFor(visitId);
    if (panel.RegistrationId() > 0)
        visit.LoadByRegistration(panel.RegistrationId());
    InsuredVisit::KeepOnlyOpenRecord(visit, visitId, KindRegistration);
    visit.SetValue("VAA01", vx::Variant(CurrentInt(kbmMZGH, "VAA01")));
    visit.SetValue("VAA07", vx::Variant(visitId));
    visit.SetValue("ACF01", vx::Variant(KindRegistration));
    panel.WriteTo(visit);
    visit.PostIfEditing();
    visit.Save();
    return visit;
}

// visitId is formatted as an integer, so only digits reach the statement. With no matching bill,
// Bill keeps id 0 and its default amount, and Register still builds the payment row from it.
RegistrationPage::Bill RegistrationPage::RegistrationBill(int visitId) const {
    vx::MemTable bill;
    m_context.Data().TextRows(
        vx::Format("Select VAI01, VAI22 from VAI1 with(nolock) where VAA07 = %d and VAI16=2 and "
                   "VAI18=1",
                   {vx::Variant(visitId)}),
        bill);
    bill.First();
    if (!Loaded(bill))
        return {};
    return {CurrentInt(bill, "VAI01"), bill.FieldByName("VAI22").AsCurrency()};
}

void RegistrationPage::Register() {
    OutCheckoutPanel& panel = m_insured.Panel();
    if (!Loaded(kbmMZGH))
        throw VxError("请检索需要的挂号记录");
    if (!panel.HasInsuranceNumber())
        throw VxError("请先医保刷卡");
    m_insured.NeedInstitution(panel.Institution());
    const int visitId = CurrentVisit();
    // The checks run before anything is saved, so a refused visit leaves no new record.
    RefuseRegistered(visitId);

    const Bill bill = RegistrationBill(visitId);
    // The record is saved before the send. If Send throws, it stays saved without the
    // VisitRegistered state.
    TIAR1Helper& visit = SaveRegistrationVisit(visitId);

    m_payments = NewPayments(visit.GetIAA01());
    TVXSIPayments& pay = *m_payments;
    // The bill id serves both as the row's bill and as its id text. The account balance IAR33 goes
    // into both IAS32 and IAS33.
    StartPaymentRow(pay, visit, bill.id, KindRegistration, bill.amount, std::to_string(bill.id));
    pay.SetIAS32(visit.GetIAR33());
    pay.SetIAS33(visit.GetIAR33());
    pay.Post();

    auto reg = TVXSIDataSet::Create<TOutptRegParam>();
    reg->SetVAC01(visitId);
    reg->SetBillNo("");
    reg->SetAloneCall(1);

    std::string xml = Document(*reg, pay, visit);
    m_context.Send(InsuranceCommand::OutpatientRegister, visit.GetIAA01(), xml);
    // After Send, xml is read as the centre's answer.
    vx::ComPtr<vx::hostapi::TVXXMLDocument> answer = ParseAnswer(xml);
    MergeVisitAnswer(visit, *answer);
    visit.SetIAR32(VisitRegistered);
    visit.Save();

    m_context.Inform("医保挂号成功！");
    ClearPage();
}

void RegistrationPage::CancelRegistration() {
    OutCheckoutPanel& panel = m_insured.Panel();
    if (!Loaded(kbmMZGH))
        throw VxError("请检索需要的退号记录");
    if (!panel.HasInsuranceNumber())
        throw VxError("请先医保刷卡");
    // Without 医保登记ID the panel names no insurance registration to cancel.
    if (panel.RegistrationId() < 1)
        throw VxError("当前挂号记录无医保挂号，无需医保退号！");

    const int visitId = CurrentVisit();
    TIAR1Helper& visit = m_insured.RecordFor(visitId);
    visit.LoadByRegistration(panel.RegistrationId());
    visit.First();
    // The stored record must be this visit's and of registration kind; a charge record, or one of
    // another visit, is refused.
    if (visit.GetVAA07() != visitId || visit.GetInt("ACF01") != KindRegistration)
        throw VxError("当前医保登记不是该挂号的医保挂号记录，不能医保退号！");
    // Only a registered record is cancelled; cancelled, settled and every other state each refuse
    // with their own message.
    switch (visit.GetIAR32()) {
    case VisitRegistered:
        break;
    case VisitCancelled:
        throw VxError("当前挂号记录已医保退号！");
    case VisitSettled:
        throw VxError("当前就诊已医保结算，不能医保退号！");
    default:
        throw VxError("当前挂号记录未完成医保挂号，无需医保退号！");
    }
    auto reg = TVXSIDataSet::Create<TOutptRegParam>();
    reg->SetVAC01(visitId);
    reg->SetAloneCall(1);
    std::string xml = Document(*reg, visit);
    m_context.Send(InsuranceCommand::OutpatientCancelRegistration, visit.GetIAA01(), xml);
    // The state changes only after Send returns, so a send that throws leaves the record
    // registered.
    visit.SetIAR32(VisitCancelled);
    visit.Save();

    m_context.Inform("医保退号成功！");
    ClearPage();
}

void RegistrationPage::ClearPage() {
    m_insured.Clear();
    if (kbmMZGH.Active())
        kbmMZGH.EmptyTable();
}

} // namespace vx::outcheckout
