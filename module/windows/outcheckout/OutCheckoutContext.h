#pragma once
// What every page of the outpatient settlement window works with: the data port, the insurance
// centre and the clerk's side, plus the numbers the pages share (statements, visit states).
//
// Failures are raised as vx::VxError with the text the clerk sees; vx::VxAbort ends an
// operation silently (the centre did not handle it).
#include "commands/InsuranceCommands.h"
#include "data/DataPort.h"
#include "windows/WindowPorts.h"

#include <functional>
#include <string>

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

/// The clerk's side. Unset answers: Yes; unset messages and focus: nothing shown.
struct Ui {
    /// Yes/No question; true for Yes.
    std::function<bool(const std::string& text)> confirm;
    /// Information box (text, title).
    std::function<void(const std::string& text, const std::string& title)> inform;
    /// A warning the operation goes on after.
    std::function<void(const std::string& text)> warn;
    /// Puts the focus on a control ("cvg_Insure.IAA01", "cmbIAA01", …).
    std::function<void(const std::string& control)> focus;
    /// Runs what a list does by itself (loading the details of a new current row) so that a
    /// failure is shown, never thrown into the caller. Unset: runs it as it is.
    std::function<void(const std::function<void()>& handler)> guard;
};

/// The collaborators, by reference: the window's logic owns them and outlives its pages.
class Context {
public:
    Context(vx::data::DataPort& data, vx::windows::InsuranceCentre& centre, const Ui& ui)
        : m_data(data), m_centre(centre), m_ui(ui) {}

    vx::data::DataPort& Data() const { return m_data; }
    vx::windows::InsuranceCentre& Centre() const { return m_centre; }

    /// Sends `command`; Done passes, NotHandled aborts silently, Failed raises the centre's
    /// reason, anything else raises "not provided".
    void Send(InsuranceCommand command, int institution, std::string& xml) const;
    /// Raises what CheckResult raises for anything but Done.
    void CheckResult(CommandResult result) const;
    bool Confirm(const std::string& text) const;
    void Inform(const std::string& text) const;
    void Warn(const std::string& text) const;
    void Focus(const std::string& control) const;
    void Guard(const std::function<void()>& handler) const;

private:
    vx::data::DataPort& m_data;
    vx::windows::InsuranceCentre& m_centre;
    const Ui& m_ui;
};

} // namespace vx::outcheckout
