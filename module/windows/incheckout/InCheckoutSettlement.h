#pragma once
// Insurance settlement of the stay at discharge and its cancellation. The centre stores the
// settlement rows (IAS1); the window reads them back, and refuses a second settlement of a
// stay that has one, reading the stay's settlements again first.
#include "windows/common/ClerkContext.h"
#include "windows/incheckout/InCheckoutStay.h"

namespace vx::incheckout {

class Settlement {
public:
    Settlement(const windows::ClerkContext& context, Stay& stay)
        : m_context(context), m_stay(stay) {}

    /// 医保出院结算.
    void Settle();
    /// 医保出院结算取消.
    void Cancel();

private:
    void CheckSettlement();
    /// What the hospital charged for the stay: the valid fee rows' VAJ38.
    Currency StayTotal() const;

    const windows::ClerkContext& m_context;
    Stay& m_stay;
};

} // namespace vx::incheckout
