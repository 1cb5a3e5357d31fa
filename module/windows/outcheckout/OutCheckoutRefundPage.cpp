/*
 * Finds a patient's independent insurance settlements in a date range and refunds one of them
 * through the insurance centre. SearchSettlements fills kbmIAS1 for the picked patient and
 * refundInstitution. Refund works on kbmIAS1's current row: it loads that settlement's own visit
 * record and payments, sends the refund document and deletes the row once the send returns.
 */
#include "windows/outcheckout/OutCheckoutRefundPage.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "records/TOutRefundParam.h"
#include "records/TVXSIPayments.h"
#include "tables/TIAR1Helper.h"
#include "text/Format.h"
#include "text/Utf8.h"
#include "windows/outcheckout/OutCheckoutSupport.h"

using vx::VxError;
using vx::data::CurrentInt;
using vx::data::CurrentText;
using vx::data::Loaded;

namespace vx::outcheckout {
namespace {

/// "yyyy-mm-dd 00:00:00" of the date's day.
std::string DayStart(vx::DateTime date) {
    return date.DatePart().ToDateTimeText();
}

} // namespace

RefundPage::RefundPage(const Context& context) : m_context(context) {}

RefundPage::~RefundPage() = default;

// Empty text after trimming does nothing and leaves kbmIAS1 as it was.
void RefundPage::SearchSettlements(std::string& text) {
    text = vx::Trim(text);
    if (text.empty())
        return;
    // An institution below 1 means none is chosen; focus moves to the institution list before the
    // error.
    if (refundInstitution < 1) {
        m_context.Focus("cmbIAA01");
        throw VxError("请先选择保险机构！");
    }
    vx::data::PickedRow row;
    // When Pick returns false nothing is searched and the list keeps its rows.
    if (!m_context.Data().Pick({SqlRefundPatients,
                                text,
                                {vx::Variant(refundInstitution)},
                                {"VAA01", "VAA05", "VAA03"}},
                               row))
        return;
    const SqlArg args[] = {SqlArg(refundInstitution), SqlArg(IntOf(row["VAA01"])),
                           SqlArg(DayStart(refundStart)), SqlArg(DayStart(refundEnd.AddDays(1)))};
    vx::data::DataPort& data = m_context.Data();
    // The statement lists registrations too; a registration is refunded by undoing it, not here.
    const std::string statement =
        data.StatementText(SqlSettlements, args) + " and IAS1.IAS31 = 1 and IAS1.ACF01 = 1";
    data.TextRows(statement, kbmIAS1);
    kbmIAS1.First();
    if (!Loaded(kbmIAS1))
        throw VxError(vx::Format(
            "未查找到病人(姓名：%s, 门诊号：%s)收费记录，请确认查询起止日期范围是否正确！",
            {vx::Variant(row["VAA05"]), vx::Variant(row["VAA03"])}));
    m_context.Inform("查询完毕！");
}

void RefundPage::Refund() {
    if (!Loaded(kbmIAS1))
        throw VxError("请检索需要退费的医保结算记录");
    const int checkoutId = CurrentInt(kbmIAS1, "VAK01");
    // A positive VAK01 ties the settlement to a hospital checkout, which is refunded with that
    // checkout instead.
    if (checkoutId > 0)
        throw VxError(
            vx::Format("当前选择的医保结算记录有关联HIS结账记录(VAK01=%d)，不能单独退费！",
                       {vx::Variant(checkoutId)}));
    if (!m_context.Confirm("请确认是否要退费当前选择医保记录？"))
        return;

    // The settlement's own visit record, not the one a page shows.
    auto record = TVXSIDataSet::Create<TIAR1Helper>();
    TIAR1Helper& visit = *record;
    visit.LoadByRegistration(CurrentInt(kbmIAS1, "IAR01"));
    visit.First();
    // Only a visit in the VisitSettled state is refunded; any other state stops before the
    // payments are loaded.
    if (visit.GetIAR32() != VisitSettled)
        throw VxError("当前医保结算对应的医保登记不是已结算状态，不能退费！");
    const int institution = CurrentInt(kbmIAS1, "IAA01");
    // m_payments is replaced before the send, so Payments() shows this request's rows even when
    // the send throws.
    m_payments = NewPayments(institution);
    m_payments->LoadStored(CurrentInt(kbmIAS1, "IAS01"));

    auto refund = TVXSIDataSet::Create<TOutRefundParam>();
    // VAK01 0 matches the check above that no checkout is linked.
    refund->SetVAK01(0);
    refund->SetVAA01(CurrentInt(kbmIAS1, "VAA01"));
    refund->SetVAA03(CurrentText(kbmIAS1, "VAA03"));
    refund->SetVAC01(CurrentInt(kbmIAS1, "VAC01"));
    refund->SetVAA05(CurrentText(kbmIAS1, "VAA05"));
    refund->SetBCK01B(CurrentInt(kbmIAS1, "BCK01"));
    refund->SetBCK02B(CurrentText(kbmIAS1, "BCK02"));
    refund->SetBCK03B(CurrentText(kbmIAS1, "BCK03"));
    refund->SetBDP02(CurrentText(kbmIAS1, "BDP02"));
    refund->SetBCE01A(CurrentInt(kbmIAS1, "BCE01"));
    refund->SetBCE02A(CurrentText(kbmIAS1, "BCE02A"));
    refund->SetBCE03A(CurrentText(kbmIAS1, "BCE03A"));
    refund->SetAloneCall(1);

    std::string xml = Document(*refund, visit, *m_payments);
    m_context.Send(InsuranceCommand::OutpatientRefund, institution, xml);
    m_context.Inform("医保退费成功！");
    // The row is deleted only after Send returns, so a send that throws leaves it in the list.
    kbmIAS1.Delete();
}

} // namespace vx::outcheckout
