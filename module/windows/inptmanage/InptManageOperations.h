#pragma once
// The insurance commands the inpatient management window sends for its patients: fee upload,
// upload again, withdrawal (all, or chosen centre rows), the centre's fee list, pre-checkout,
// change to self-paying, orders, the medical-record front sheet and its undo, and the release
// of a stay's upload lock. Every command refuses while the automatic upload runs and without a
// patient list; each sends the current patient's two records to the patient's institution.
#include "windows/common/ClerkContext.h"
#include "windows/inptmanage/InptCurrentPatient.h"
#include "windows/inptmanage/InptManageFees.h"
#include "windows/inptmanage/InptManagePatients.h"
#include "windows/inptmanage/PatientCommands.h"
#include "windows/inptmanage/UploadLog.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vx::inptmanage {

/// One row of the pre-checkout page: the result field's caption and the first row's value.
struct BudgetLine {
    std::string caption, value;
};

class Operations {
public:
    /// `makeCurrent(recNo)` makes that patient row current as a change of row does.
    Operations(const windows::ClerkContext& context, const InptManageUi& ui, Patients& patients,
               Fees& fees, CurrentPatient& patient, UploadLog& log, const bool& busy,
               std::function<void(int recNo)> makeCurrent);

    /// The fee rows the centre holds for the current patient (kbmCenterFeeList).
    vx::MemTable kbmCenterFeeList;
    /// The institution the centre list's columns belong to (its layout name), 0 for none.
    int CentreListInstitution() const { return m_centreInstitution; }
    /// The pre-checkout page.
    std::vector<BudgetLine> budget;

    void UploadFees();
    void UploadAgain();
    void WithdrawAll();
    void DownloadCentreFees();
    void WithdrawChosen();
    void PreCheckout();
    void ToSelfPaying();
    void ToSelfPayingWithoutCentre();
    void UploadOrders();
    void UploadMedicalRecord();
    void UndoMedicalRecord();
    void Unlock();
    /// The centre list emptied and without columns (a new patient).
    void ClearCentreList();

    /// The common frame's checks: not while the automatic upload runs, and a patient list.
    void NeedReady() const;

private:
    /// The selected patient rows (the current one when none is), in grid order.
    std::vector<int> SelectedPatients();
    void ClearSelection();
    /// Sends `command` with the current patient's records; the answer is left in `xml`.
    core::CommandResult Send(core::InsuranceCommand command, std::string& xml);
    void Wait(const std::string& text);
    /// The log page shown and the wait text hidden at the end of a logged command.
    void EndLogged();
    /// The current patient row's name and 住院号, as the log lines name them.
    PatientLabel Label() const;
    /// IAR46 of the answer's visit row into the current patient row.
    void TakeRecordState(const std::string& answer);
    void ChangeToSelfPaying(bool throughCentre);

    const windows::ClerkContext& m_context;
    const InptManageUi& m_ui;
    Patients& m_patients;
    Fees& m_fees;
    CurrentPatient& m_patient;
    UploadLog& m_log;
    const bool& m_busy;
    std::function<void(int)> m_makeCurrent;
    int m_centreInstitution = 0;
};

} // namespace vx::inptmanage
