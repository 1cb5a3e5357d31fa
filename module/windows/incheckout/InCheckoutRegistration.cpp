/*
 * Registers the shown stay with the insurance centre and cancels that registration. Each operation
 * runs the Stay checks, builds a document from the registration record and the stay's visit
 * record, and sends it through the context. It then merges the centre's answer into the visit
 * record, sets its IAR32 state and saves it.
 */
#include "windows/incheckout/InCheckoutRegistration.h"

#include "errors/VxError.h"
#include "records/TInptRegInfo.h"
#include "tables/TIAR1Helper.h"
#include "text/Utf8.h"
#include "windows/common/InsuranceDocuments.h"

namespace vx::incheckout {

TIAR1Helper& Registration::PrepareRecord() {
    windows::InsurancePanel& panel = m_stay.Panel();
    TIAR1Helper& visit = m_stay.StayRecord();
    // A known registration id reloads the stored row; with none, or a load that finds nothing, a
    // fresh row is appended so the panel values have a row to go into.
    if (panel.RegistrationId() > 0)
        visit.LoadByRegistration(panel.RegistrationId());
    if (visit.IsEmpty())
        visit.Append();
    visit.First();
    // A non-blank IAR25 means the centre already registered this stay, so only the sub-centre and
    // disease fields are refreshed from the panel.
    const bool centreKnows = !Trim(visit.GetIAR25()).empty();
    // A row is always saved with its stay, also when a card reading brought a centre number.
    if (!centreKnows || visit.GetIAR01() <= 0) {
        visit.SetValue("VAA01", panel.Value("VAA01"));
        visit.SetValue("VAA07", Variant(m_stay.StayId()));
        visit.SetValue("ACF01", Variant(KindInpatient));
    }
    if (centreKnows) {
        for (const char* field : {"IAB02", "IAD03", "IAD04"})
            visit.SetValue(field, panel.Value(field));
    } else {
        for (const char* field :
             {"IAA01", "IAB02", "IAK04", "IAK05", "IAI03", "IAR33", "IAD03", "IAD04", "IAC02",
              "IAC03", "IAR43", "IAK22", "IAR45", "IAR27", "IAR29", "IAR30", "IAR31"})
            visit.SetValue(field, panel.Value(field));
    }
    visit.PostIfEditing();
    return visit;
}

void Registration::Register() {
    m_stay.NeedStay();
    m_stay.NeedInstitution();
    m_stay.NeedNumberWithInstitution();

    TIAR1Helper& visit = PrepareRecord();
    const std::unique_ptr<TInptRegInfo> registration = m_stay.RegistrationOfStay();
    windows::InsurancePanel& panel = m_stay.Panel();
    // The value Save returns becomes the panel's IAR01, so RegistrationId is set for a later
    // Cancel or Settle.
    panel.SetValue("IAR01", Variant(visit.Save()));

    std::string xml = windows::Document(*registration, visit);
    m_context.Send(core::InsuranceCommand::InpatientRegister, visit.GetIAA01(), xml);
    // The xml text, as Send leaves it, is parsed as the centre's answer and merged into the visit
    // row before the state is set.
    windows::MergeVisitAnswer(visit, *windows::ParseAnswer(xml));
    visit.First();
    if (visit.GetIAR32() != VisitRegistered)
        visit.SetIAR32(VisitRegistered);
    visit.Save();
    // The centre's number from the answer is shown, because Cancel and the settlement checks
    // refuse a blank IAR25.
    panel.SetValue("IAR25", Variant(visit.GetIAR25()));
    m_context.Inform("医保登记成功！");
}

void Registration::Cancel() {
    m_stay.NeedStay();
    windows::InsurancePanel& panel = m_stay.Panel();
    if (Trim(panel.Text("IAR25")).empty())
        throw VxError("社保登号为空，不能取消医保入院登记！");
    TIAR1Helper& visit = m_stay.StayRecord();
    // The record is emptied first, so the checks below see only the row stored under the panel's
    // registration id and never a row prepared in memory.
    visit.EmptyTable();
    if (panel.RegistrationId() > 0)
        visit.LoadByRegistration(panel.RegistrationId());
    // Without its stored row the cancellation would save a row of no stay.
    if (visit.IsEmpty() || visit.GetIAR01() <= 0)
        throw VxError("当前住院无医保登记记录，不能取消医保入院登记！");
    visit.First();
    if (visit.GetIAR32() == VisitCancelled)
        throw VxError("医保登记已经取消，无需重复取消！");
    // Declining the confirmation returns without sending anything.
    if (!m_context.Confirm("请确认是否要取消医保入院登记？"))
        return;

    const std::unique_ptr<TInptRegInfo> registration = m_stay.RegistrationOfStay();
    std::string xml = windows::Document(*registration, visit);
    m_context.Send(core::InsuranceCommand::InpatientCancelRegistration, visit.GetIAA01(), xml);
    windows::MergeVisitAnswer(visit, *windows::ParseAnswer(xml));
    visit.First();
    if (visit.GetIAR32() != VisitCancelled)
        visit.SetIAR32(VisitCancelled);
    visit.Save();
    m_context.Inform("医保取消登记成功！");
    // Clear empties the panel and the record; the checkout and settlement lists stay as they were.
    m_stay.Clear();
}

} // namespace vx::incheckout
