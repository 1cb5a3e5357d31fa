#pragma once
// What the inpatient independent settlement window does, without widgets: the insurance side
// of a stay that already exists in the hospital's database (card reading, admission
// registration and its cancellation, discharge settlement and its cancellation). The stay
// (panel, insurance visit record, lists) is shared by the registration and the settlement
// operations; this class owns the collaborators they receive and the institution list.
//
// Call order: construct with the collaborators, Open, then any operation. The window wires the
// production collaborators; tests pass their own, so every step runs without a display.
#include "windows/common/ClerkContext.h"
#include "windows/incheckout/InCheckoutRegistration.h"
#include "windows/incheckout/InCheckoutSettlement.h"
#include "windows/incheckout/InCheckoutStay.h"

#include <memory>

namespace vx {

class InCheckoutLogic {
public:
    static constexpr const char* Caption = incheckout::Caption;

    /// `centre` and `data` must be set; the logic owns them for its lifetime.
    InCheckoutLogic(windows::ClerkUi ui, std::unique_ptr<windows::InsuranceCentre> centre,
                    std::unique_ptr<data::DataPort> data);
    ~InCheckoutLogic();
    InCheckoutLogic(const InCheckoutLogic&) = delete;
    InCheckoutLogic& operator=(const InCheckoutLogic&) = delete;

    /// Replaces the clerk's side (answers, focus, guard).
    void SetUi(windows::ClerkUi ui) { m_ui = std::move(ui); }

    /// Opening: the institutions, the panel on the first one.
    void Open();

    incheckout::Stay& Stay() { return m_stay; }
    incheckout::Registration& Registration() { return m_registration; }
    incheckout::Settlement& Settlement() { return m_settlement; }

    /// Insurance institutions (statement 2251).
    MemTable kbmIAA1;

private:
    windows::ClerkUi m_ui;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    std::unique_ptr<data::DataPort> m_data;
    windows::ClerkContext m_context;
    incheckout::Stay m_stay;
    incheckout::Registration m_registration;
    incheckout::Settlement m_settlement;
};

} // namespace vx
