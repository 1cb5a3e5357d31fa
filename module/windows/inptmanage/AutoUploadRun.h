#pragma once
// One automatic upload of an institution's insured inpatients: each patient's fees (100604),
// then, when the institution's driver has it, the stay's information (100615) and, when the
// settings ask for it, a pre-checkout (100606). A failure the centre reports for one patient
// is logged and the run goes on; an error raised ends the run.
//
// The run borrows the window's current patient to build each request and gives it back to the
// patient the window's grid shows at the end, so the clerk's next command acts on that one.
#include "windows/common/ClerkContext.h"
#include "windows/inptmanage/AutoUploadSettings.h"
#include "windows/inptmanage/PatientCommands.h"

#include <functional>
#include <string>

namespace vx::inptmanage {

/// What the run needs of the management window. Each call happens on the window's thread.
class AutoUploadWindow {
public:
    virtual ~AutoUploadWindow() = default;
    /// Handles the window's pending events (once per patient, so the window stays alive).
    virtual void ProcessEvents() = 0;
    /// Sets or clears the busy flag that makes the clerk's commands refuse.
    virtual void SetBusy(bool busy) = 0;
    /// Disables (false) or enables (true) 费用上传(续传)(&U) and 预算(&P).
    virtual void EnableUploadCommands(bool enabled) = 0;
    /// Shows the progress: patient `index` (from 1) of `count`, and a text naming the patient.
    virtual void ShowProgress(int index, int count, const std::string& text) = 0;
    /// The window's current patient; the run loads each of its patients into it.
    virtual CurrentPatient& Patient() = 0;
    /// The window's upload log.
    virtual UploadLog& Log() = 0;
    /// Makes the patient the grid shows the current patient again (empty list: none).
    virtual void RestoreCurrentPatient() = 0;
};

/// Statement of the insured inpatients of an institution, by database version.
int InpatientStatement(data::DataPort& data);

class AutoUploadRun {
public:
    using Clock = std::function<vx::DateTime()>;
    /// Whether the database connection is open, for the log of a failed patient list; unset:
    /// the module's connection.
    using ConnectionState = std::function<bool()>;

    AutoUploadRun(const windows::ClerkContext& context, AutoUploadWindow& window,
                  InsuranceLog insuranceLog, Clock now,
                  ConnectionState connectionOpen = ConnectionState());

    /// Runs `entry`: its LastUpLoadDate becomes now, then every insured inpatient of its
    /// institution. A patient list that cannot be loaded is only logged. Errors raised by a
    /// command end the run and reach the caller after the window is given back (commands
    /// enabled, busy flag cleared, current patient restored).
    void Run(TInptAutoUpLoadInfoSet& entry);

    /// The stays the last run went through, in order.
    const std::vector<int>& Stays() const { return m_stays; }

private:
    /// Progress point to the host log and the insurance log.
    void Point(const std::string& text);
    bool LoadPatients(int institution, vx::MemTable& patients);
    void UploadPatient(const TInptAutoUpLoadInfoSet& entry, const vx::MemTable& patients,
                       bool stayInfo, TVXSIMemTable* budget);

    const windows::ClerkContext& m_context;
    AutoUploadWindow& m_window;
    InsuranceLog m_insuranceLog;
    Clock m_now;
    ConnectionState m_connectionOpen;
    std::vector<int> m_stays;
};

} // namespace vx::inptmanage
