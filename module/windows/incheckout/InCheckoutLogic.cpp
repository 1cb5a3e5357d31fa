/*
 * Builds one clerk context from the moved-in collaborators and one stay that registration and
 * settlement share. Open then fills the institution list.
 */
#include "windows/incheckout/InCheckoutLogic.h"

#include "data/RowValues.h"

namespace vx {

// Members are initialised in declaration order, so m_context is built only after m_data and
// m_centre hold the passed objects.
InCheckoutLogic::InCheckoutLogic(windows::ClerkUi ui,
                                 std::unique_ptr<windows::InsuranceCentre> centre,
                                 std::unique_ptr<data::DataPort> data)
    : m_ui(std::move(ui)), m_centre(std::move(centre)), m_data(std::move(data)),
      m_context(*m_data, *m_centre, m_ui, Caption), m_stay(m_context, kbmIAA1),
      m_registration(m_context, m_stay), m_settlement(m_context, m_stay) {}

InCheckoutLogic::~InCheckoutLogic() = default;

void InCheckoutLogic::Open() {
    m_data->Rows(incheckout::SqlInstitutions, {}, kbmIAA1);
    kbmIAA1.First();
    if (data::Loaded(kbmIAA1))
        m_stay.ChangeInstitution(data::CurrentInt(kbmIAA1, "IAA01"));
}

} // namespace vx
