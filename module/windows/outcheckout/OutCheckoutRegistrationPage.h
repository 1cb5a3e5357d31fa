#pragma once
// The registration page (门诊挂号管理) of the outpatient settlement window: picks a hospital
// registration of a day, reads the card, registers the visit with the centre and cancels that
// registration.
#include "memtable/MemTable.h"
#include "values/DateTime.h"
#include "windows/outcheckout/OutCheckoutContext.h"
#include "windows/outcheckout/OutCheckoutInsuredVisit.h"

#include <memory>
#include <string>

class TVXSIPayments;

namespace vx::outcheckout {

class RegistrationPage {
public:
    RegistrationPage(const Context& context, vx::MemTable& institutions);
    ~RegistrationPage();

    InsuredVisit& Insured() { return m_insured; }

    vx::DateTime regDate;
    /// The outpatient registration list: the one registration picked.
    vx::MemTable kbmMZGH;

    /// The search box's button: picks a hospital registration of the day.
    void SearchRegistration(const std::string& text);
    /// 医保刷卡.
    void ReadCard();
    /// 医保门诊挂号.
    void Register();
    /// 医保门诊退号.
    void CancelRegistration();

    /// The payment rows of the latest registration request.
    TVXSIPayments* Payments() { return m_payments.get(); }

private:
    int CurrentVisit() const;
    /// Refuses a visit that is settled or already registered.
    void RefuseRegistered(int visitId) const;
    /// The visit's record with the registration row's and the panel's values, saved.
    TIAR1Helper& SaveRegistrationVisit(int visitId);
    struct Bill {
        int id = 0;
        vx::Currency amount;
    };
    Bill RegistrationBill(int visitId) const;
    void ClearPage();

    const Context& m_context;
    InsuredVisit m_insured;
    std::unique_ptr<TVXSIPayments> m_payments;
};

} // namespace vx::outcheckout
