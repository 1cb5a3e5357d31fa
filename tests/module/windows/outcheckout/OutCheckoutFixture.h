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

class OutCheckoutFixture : public ModuleFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The logic with the scripted centre and TestData().
    std::unique_ptr<OutCheckoutLogic> MakeLogic();
    outcheckout::Ui TestUi();
    /// The module's statements through CoreDM, the host's picker replaced by one that runs the
    /// statement with the request's values bound and takes row `pickRow` (0: nothing picked).
    std::unique_ptr<data::DataPort> TestData();
    /// Runs a picker statement as the host does and returns its rows' values as text.
    std::vector<std::map<std::string, std::string>> PickerRows(const data::PickRequest& pick);

    /// The centre's usual answers: card of 王建国, registration number, settlement amounts
    /// (reimbursed 60 %, account 10, rest cash) stored in IAS1 as a driver does.
    void AnswerLikeACentre();

    int Scalar(const std::string& sql);
    std::string Text(const std::string& sql);

    std::shared_ptr<db::Connection> db;
    ScriptedCentre* centre = nullptr; ///< owned by the logic made last
    int pickRow = 1;
    std::vector<std::string> informed, warned, questions;
    bool answerYes = true;
    std::vector<data::PickRequest> picks;

    // The demo rows.
    static constexpr int Institution = 1, Patient = 101, Visit = 201, RegistrationBill = 301,
                         CheckoutA = 401, CheckoutB = 402, CheckoutArchived = 403;
    /// The second patient (李四, MZ0002): visit 202 with checkout 404 (bill 314, 40.00).
    static constexpr int OtherPatient = 102, OtherVisit = 202, OtherCheckout = 404;

private:
    void CreateSchema();
    void InsertRows();
    void LoadStatements();

    std::unique_ptr<TestDatabase> m_database;
};

} // namespace vx::test
