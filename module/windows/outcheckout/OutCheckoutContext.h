#pragma once
// What every page of the outpatient settlement window works with: the data port, the insurance
// centre and the clerk's side, plus the numbers the pages share (statements, visit states).
//
// Failures are raised as vx::VxError with the text the clerk sees; vx::VxAbort ends an
// operation silently (the centre did not handle it).
#include "commands/InsuranceCommands.h"
#include "data/DataPort.h"
#include "windows/common/ClerkContext.h"

namespace vx::outcheckout {

using vx::core::CommandResult;
using vx::core::InsuranceCommand;

inline constexpr const char* Caption = "医保门诊独立结算窗口";

// Statements by SQL number.
inline constexpr int SqlInstitutions = 2251, SqlSubCentres = 2158, SqlCategories = 2254,
                     SqlRegistrations = 2474, SqlCheckouts = 2475, SqlDetails = 1499,
                     SqlDiseases = 2715, SqlRefundPatients = 2363, SqlSettlements = 2365,
                     SqlCheckoutBills = 2476;
// Registration states of the insurance visit record (IAR32).
inline constexpr int VisitNew = 0, VisitRegistered = 1, VisitCancelled = 2, VisitSettled = 4;
// Business kinds of the visit record and the payment rows (ACF01).
inline constexpr int KindRegistration = 0, KindCharge = 1;

enum class Page { Registration, Settlement };

/// The clerk's side and the collaborators every page receives.
using Ui = windows::ClerkUi;
using Context = windows::ClerkContext;

} // namespace vx::outcheckout
