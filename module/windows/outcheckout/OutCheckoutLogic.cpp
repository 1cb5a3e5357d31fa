/*
 * Wires the outpatient settlement window's collaborators into one shared context and three pages,
 * then sets the opening state. Members are built in declaration order, so the data port, centre
 * and Ui exist before m_context takes references to them. Each page receives that context. Open
 * loads the institutions into kbmIAA1, the list the two insured pages share, and points both
 * panels and the refund page at its first row.
 */
#include "windows/outcheckout/OutCheckoutLogic.h"

#include "data/RowValues.h"
#include "tables/TIAR1Helper.h"

namespace vx {

using namespace outcheckout;

OutCheckoutLogic::OutCheckoutLogic(Ui ui, std::unique_ptr<vx::windows::InsuranceCentre> centre,
                                   std::unique_ptr<vx::data::DataPort> data)
    : m_ui(std::move(ui)), m_centre(std::move(centre)), m_data(std::move(data)),
      m_context(*m_data, *m_centre, m_ui, Caption), m_registration(m_context, kbmIAA1),
      m_settlement(m_context, kbmIAA1), m_refund(m_context) {}

OutCheckoutLogic::~OutCheckoutLogic() = default;

void OutCheckoutLogic::Open(vx::DateTime today) {
    // Only the day part is kept, so every range starts at midnight. Settlement and refund both
    // cover the seven days before today through today.
    const vx::DateTime day = today.DatePart();
    m_registration.regDate = day;
    m_settlement.settleStart = day.AddDays(-7);
    m_settlement.settleEnd = day;
    m_refund.refundStart = day.AddDays(-7);
    m_refund.refundEnd = day;
    m_data->Rows(SqlInstitutions, {}, kbmIAA1);
    kbmIAA1.First();
    const int first = vx::data::CurrentInt(kbmIAA1, "IAA01");
    m_refund.refundInstitution = first;
    for (Page page : {Page::Registration, Page::Settlement})
        ChangeInstitution(page, first);
}

void OutCheckoutLogic::ReadCard(Page page) {
    if (page == Page::Registration)
        m_registration.ReadCard();
    else
        m_settlement.ReadCard();
}

} // namespace vx
