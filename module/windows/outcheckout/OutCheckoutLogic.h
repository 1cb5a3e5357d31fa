#pragma once
// What the outpatient independent settlement window does, without widgets: the insurance side
// of hospital registrations and outpatient checkouts that already exist in the database. One
// class per page (RegistrationPage, SettlementPage, RefundPage), each with its own panel and
// insurance visit record (InsuredVisit); this class owns the collaborators the pages receive
// (data port, centre, clerk's side) and the institution list they share.
//
// Call order: construct with the collaborators, Open, then any page operation. The window wires
// the production collaborators; tests pass their own, so every step runs without a display.
#include "values/DateTime.h"
#include "windows/outcheckout/OutCheckoutContext.h"
#include "windows/outcheckout/OutCheckoutRefundPage.h"
#include "windows/outcheckout/OutCheckoutRegistrationPage.h"
#include "windows/outcheckout/OutCheckoutSettlementPage.h"

#include <memory>
#include <string>

namespace vx {

class OutCheckoutLogic {
public:
    static constexpr const char* Caption = outcheckout::Caption;
    using Page = outcheckout::Page;

    /// `centre` and `data` must be set; the logic owns them for its lifetime.
    OutCheckoutLogic(outcheckout::Ui ui, std::unique_ptr<vx::windows::InsuranceCentre> centre,
                     std::unique_ptr<vx::data::DataPort> data);
    ~OutCheckoutLogic();
    OutCheckoutLogic(const OutCheckoutLogic&) = delete;
    OutCheckoutLogic& operator=(const OutCheckoutLogic&) = delete;

    /// Replaces the clerk's side (answers, focus, guard); the pages see the new one.
    void SetUi(outcheckout::Ui ui) { m_ui = std::move(ui); }

    /// Opening: institutions, both panels on the first one, the dates around `today`.
    void Open(vx::DateTime today);

    outcheckout::RegistrationPage& RegistrationPage() { return m_registration; }
    outcheckout::SettlementPage& SettlementPage() { return m_settlement; }
    outcheckout::RefundPage& RefundPage() { return m_refund; }

    // What both insured pages offer, by page.
    outcheckout::InsuredVisit& Insured(Page page) {
        return page == Page::Registration ? m_registration.Insured() : m_settlement.Insured();
    }
    OutCheckoutPanel& Panel(Page page) { return Insured(page).Panel(); }
    TIAR1Helper& Visit(Page page) { return Insured(page).Record(); }
    void ChangeInstitution(Page page, int institution) {
        Insured(page).ChangeInstitution(institution);
    }
    void PickDisease(Page page, const std::string& text) { Insured(page).PickDisease(text); }
    /// 医保刷卡 of a page.
    void ReadCard(Page page);

    /// Insurance institutions (statement 2251).
    vx::MemTable kbmIAA1;

private:
    outcheckout::Ui m_ui;
    std::unique_ptr<vx::windows::InsuranceCentre> m_centre;
    std::unique_ptr<vx::data::DataPort> m_data;
    outcheckout::Context m_context;
    outcheckout::RegistrationPage m_registration;
    outcheckout::SettlementPage m_settlement;
    outcheckout::RefundPage m_refund;
};

} // namespace vx
