#pragma once
// A module bound to a fake host whose connection is a fresh demo-shaped hospital database (a
// SQLite file, or a schema of its own in the server of VX_TEST_PG), with the host's statement
// texts and procedures, one patient with a registration, two charged checkouts and one
// archived checkout, a second patient with one checkout, and a scripted insurance centre.
#include "module/ModuleFixture.h"
#include "module/windows/WindowFixture.h"

#include "data/DataPort.h"
#include "db/Connection.h"
#include "support/TestDatabase.h"
#include "windows/outcheckout/OutCheckoutLogic.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {

using core::CommandResult;
using core::InsuranceCommand;

class OutCheckoutFixture : public WindowFixture {
protected:
    void SetUp() override;

    /// The logic with the scripted centre and TestData().
    std::unique_ptr<OutCheckoutLogic> MakeLogic();
    outcheckout::Ui TestUi() { return TestClerkUi(); }

    /// The centre's usual answers: card of 王建国, registration number, settlement amounts
    /// (reimbursed 60 %, account 10, rest cash) stored in IAS1 as a driver does.
    void AnswerLikeACentre();

    ScriptedCentre* centre = nullptr; ///< owned by the logic made last

    // The demo rows.
    static constexpr int Institution = 1, Patient = 101, Visit = 201, RegistrationBill = 301,
                         CheckoutA = 401, CheckoutB = 402, CheckoutArchived = 403;
    /// The second patient (李四, MZ0002): visit 202 with checkout 404 (bill 314, 40.00).
    static constexpr int OtherPatient = 102, OtherVisit = 202, OtherCheckout = 404;

private:
    void CreateSchema();
    void InsertRows();
};

} // namespace vx::test
