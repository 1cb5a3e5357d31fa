#pragma once
// The refund page (门诊退费) of the outpatient settlement window: a patient's submitted
// independent settlements of a period, and the refund of one of them. A settlement linked to a
// hospital checkout is refunded with the checkout, never here.
#include "memtable/MemTable.h"
#include "values/DateTime.h"
#include "windows/outcheckout/OutCheckoutContext.h"

#include <memory>
#include <string>

class TVXSIPayments;

namespace vx::outcheckout {

class RefundPage {
public:
    explicit RefundPage(const Context& context);
    ~RefundPage();

    vx::DateTime refundStart, refundEnd;
    int refundInstitution = 0;
    /// The insurance settlement list.
    vx::MemTable kbmIAS1;

    /// 病人检索; `text` is trimmed in place.
    void SearchSettlements(std::string& text);
    /// 医保门诊退费 of the current row.
    void Refund();

    /// The payment rows of the latest refund request.
    TVXSIPayments* Payments() { return m_payments.get(); }

private:
    const Context& m_context;
    std::unique_ptr<TVXSIPayments> m_payments;
};

} // namespace vx::outcheckout
