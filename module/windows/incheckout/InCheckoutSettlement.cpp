/*
 * Settles the shown stay's discharge with the centre and cancels a single final settlement. Both
 * load the stay's visit record by a registration id, fill a parameter document with the stay id
 * and AloneCall, and send it through the context. Afterwards the settlement list is read again or
 * emptied.
 */
#include "windows/incheckout/InCheckoutSettlement.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "records/TInptCheckoutParam.h"
#include "records/TInptRefundParam.h"
#include "records/TInptRegInfo.h"
#include "tables/TIAR1Helper.h"
#include "text/Format.h"
#include "text/Utf8.h"
#include "windows/common/InsuranceDocuments.h"

namespace vx::incheckout {

using data::CurrentInt;
using data::CurrentText;
using data::Loaded;

void Settlement::CheckSettlement() {
    m_stay.NeedStay();
    m_stay.NeedInstitution();
    m_stay.NeedNumberWithInstitution();
    // The hospital checkout list was loaded when the stay was picked; an empty one means there is
    // nothing to settle.
    if (!Loaded(m_stay.kbmVAK1))
        throw VxError("无医院结算记录，不能医保出院结算！");
    // Another workstation may have settled the stay since the list was read.
    m_stay.LoadSettlements();
    if (Loaded(m_stay.kbm_IAS1))
        throw VxError("已存在医保结算记录，不能再次医保结算！");
    const windows::InsurancePanel& panel = m_stay.Panel();
    if (Trim(panel.Text("IAR25")).empty())
        throw VxError("社保登记号为空，医保未入院登记，不能医保结算！");
    // A registration id is required because Settle loads the visit record by it.
    if (panel.RegistrationId() <= 0)
        throw VxError("无医保IAR1登记记录，不能医保结算");
}

Currency Settlement::StayTotal() const {
    MemTable total;
    m_context.Data().TextRows(
        Format("select sum(VAJ38) VAJ38 from V_VAJ_2 where VAA07 = %d", {Variant(m_stay.StayId())}),
        total);
    total.First();
    // No fee rows, or a null sum, give a zero Currency instead of failing.
    if (!Loaded(total) || total.FieldByName("VAJ38").IsNull())
        return Currency();
    return total.FieldByName("VAJ38").AsCurrency();
}

void Settlement::Settle() {
    CheckSettlement();
    TIAR1Helper& visit = m_stay.StayRecord();
    visit.EmptyTable();
    visit.LoadByRegistration(m_stay.Panel().RegistrationId());
    visit.First();

    auto checkout = TVXSIDataSet::Create<TInptCheckoutParam>();
    m_stay.FillRegistration(checkout->RegInfo());
    checkout->SetAloneCall(1);
    checkout->SetSettleAmount(StayTotal());
    // The first insurance settlement of the stay: nothing settled before.
    checkout->SetIAS37_Amount(Currency());
    checkout->SetIAS39_Amount(Currency());
    checkout->SetSettleCount(0);
    checkout->SetMidCheckout(false);
    // The checkout date comes from the server's clock, not the workstation's.
    checkout->SetCheckoutDate(m_context.Data().ServerNow());

    std::string xml = windows::Document(*checkout, visit);
    m_context.Send(core::InsuranceCommand::InpatientSettle, visit.GetIAA01(), xml);
    // The centre stores the settlement rows, so they are read back for the grid and for the next
    // CheckSettlement.
    m_stay.LoadSettlements();
    m_context.Inform("医保出院结算成功！");
}

void Settlement::Cancel() {
    MemTable& settlements = m_stay.kbm_IAS1;
    if (!Loaded(settlements))
        throw VxError("无医保结算记录，不能取消医保出院结算！");
    // Only a single settlement row can be cancelled here, and not one whose 结算类型 is 1, which the
    // message calls a mid-way settlement.
    if (settlements.RecordCount() > 1)
        throw VxError("医保结算记录有多条，无法使用本功能进行取消医保结算！");
    settlements.First();
    if (CurrentInt(settlements, "结算类型") == 1)
        throw VxError("当前选择的医保结算记录为中途结算记录，无法使用本功能进行取消医保结算！");
    if (!m_context.Confirm("请确认是否要取消医保出院结算？"))
        return;

    TIAR1Helper& visit = m_stay.StayRecord();
    visit.EmptyTable();
    // The record is loaded by the settlement row's own registration id, not by the panel's.
    visit.LoadByRegistration(CurrentInt(settlements, "保险就诊登记ID"));
    visit.First();

    auto refund = TVXSIDataSet::Create<TInptRefundParam>();
    refund->SetIAS01(CurrentInt(settlements, "ID"));
    refund->SetIAS12(CurrentText(settlements, "医保结算号"));
    m_stay.FillRegistration(refund->RegInfo());

    std::string xml = windows::Document(*refund, visit);
    m_context.Send(core::InsuranceCommand::InpatientRefund, visit.GetIAA01(), xml);
    m_context.Inform("取消保险结算完成！");
    // Both lists are emptied, so the refunded stay shows no checkouts or settlements until it is
    // searched again.
    m_stay.ClearLists();
}

} // namespace vx::incheckout
