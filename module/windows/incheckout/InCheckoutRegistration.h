#pragma once
// Insurance admission of the stay the window shows: registration with the centre (or its
// update) and its cancellation. The insurance visit record is saved before the centre is asked,
// so a failing command leaves it stored with its IAR01; its state (IAR32) moves to registered
// or cancelled only on the centre's Done.
#include "windows/common/ClerkContext.h"
#include "windows/incheckout/InCheckoutStay.h"

namespace vx::incheckout {

class Registration {
public:
    Registration(const windows::ClerkContext& context, Stay& stay)
        : m_context(context), m_stay(stay) {}

    /// 医保入院登记（更新）.
    void Register();
    /// 医保入院登记取消.
    void Cancel();

private:
    /// The record of the stay with what the panel gives: all of it for a stay the centre does
    /// not know yet, only the sub-centre and the diseases for one it registered.
    TIAR1Helper& PrepareRecord();

    const windows::ClerkContext& m_context;
    Stay& m_stay;
};

} // namespace vx::incheckout
