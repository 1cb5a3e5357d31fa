/*
 * Builds two pieces the outpatient settlement operations share: the bound values of a whole-day
 * date search, and the single payment row that a settlement request starts from.
 */
#include "windows/outcheckout/OutCheckoutSupport.h"

#include "errors/VxError.h"
#include "records/TVXSIPayments.h"
#include "tables/TIAR1Helper.h"
#include "text/Utf8.h"

namespace vx::outcheckout {

std::vector<vx::Variant> DateRange(vx::DateTime from, vx::DateTime to) {
    const vx::DateTime start = from.DatePart();
    // 86400000 ms is one day, so the day start plus 86399000 ms lands on 23:59:59 of the last day.
    const vx::DateTime end = to.DatePart().AddMs(86400000 - 1000);
    return {vx::Variant(start), vx::Variant(end)};
}

void StartPaymentRow(TVXSIPayments& pay, const TIAR1Helper& visit, int billId, int kind,
                     vx::Currency amount, const std::string& billIds) {
    // Emptying first leaves exactly one row, the one appended next.
    pay.EmptyTable();
    pay.Append();
    pay.SetVAI01(billId);
    pay.SetACF01(kind);
    PaymentsHelper().FillFromRegistration(pay, visit);
    pay.SetIAS26(0);
    pay.SetIAS31(0);
    for (auto setter :
         {&TVXSIPayments::SetIAS37, &TVXSIPayments::SetIAS38, &TVXSIPayments::SetIAS39,
          &TVXSIPayments::SetIAS40, &TVXSIPayments::SetIAS41, &TVXSIPayments::SetIAS42,
          &TVXSIPayments::SetIAQ13})
        (pay.*setter)(amount);
    pay.SetVAI01C(billIds);
    pay.SetIsSuccess(0);
}

} // namespace vx::outcheckout
