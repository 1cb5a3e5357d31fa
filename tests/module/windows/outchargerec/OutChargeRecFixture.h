#pragma once
// The outpatient hospital of the settlement window's tests with outpatient insurance settlements
// in every state: patient 101 (visit 201) with a settlement completed by the hospital
// (checkout 401), one only the centre completed, a registration, a refunded and a reversed one;
// patient 102 (visit 202) with one never submitted and one settled two minutes ago; one of
// institution 2 and one three days old. Times follow the database server's clock.
#include "module/windows/outcheckout/OutCheckoutFixture.h"

#include "windows/outchargerec/OutChargeRecLogic.h"

#include <memory>
#include <set>

namespace vx::test {

class OutChargeRecFixture : public OutCheckoutFixture {
protected:
    void SetUp() override;

    /// The logic with a scripted centre that changes IAS1 as a driver does, over the rows of
    /// yesterday and today.
    std::unique_ptr<OutChargeRecLogic> MakeChargeRecLogic();
    /// The settlement ids the list holds, in order.
    static std::vector<int> Listed(const OutChargeRecLogic& logic);
    /// Makes settlement `id` the list's current row; false when it is not listed.
    static bool MoveTo(OutChargeRecLogic& logic, int id);

    // The settlements.
    static constexpr int BothSides = 701, CentreOnly = 702, Registration = 703, Refunded = 704,
                         Reversed = 705, NotSubmitted = 706, Young = 707, OtherInstitution = 708,
                         Old = 709;

    vx::DateTime serverNow;
};

} // namespace vx::test
