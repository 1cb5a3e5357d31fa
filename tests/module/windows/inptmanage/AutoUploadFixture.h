#pragma once
// The automatic upload over the small demo hospital on either backend: its in-hospital stays
// 900003 (institution 1) and 900004 (institution 2), a window stand-in that records what the
// run asks of it, and a clock the test sets.
#include "module/windows/WindowFixture.h"

#include "windows/inptmanage/AutoUploadRun.h"
#include "windows/inptmanage/AutoUploadSettings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {

/// The management window as the run sees it: a grid of patients of its own and records of
/// every call.
class RecordingUploadWindow final : public inptmanage::AutoUploadWindow {
public:
    void ProcessEvents() override {
        ++events;
        if (onEvents)
            onEvents();
    }
    void SetBusy(bool on) override { busy.push_back(on); }
    void EnableUploadCommands(bool enabled) override { commandsEnabled.push_back(enabled); }
    void ShowProgress(int, int, const std::string& text) override { progress.push_back(text); }
    inptmanage::CurrentPatient& Patient() override { return patient; }
    inptmanage::UploadLog& Log() override { return log; }
    void RestoreCurrentPatient() override {
        ++restored;
        if (grid.Active() && !grid.IsEmpty())
            patient.Take(grid);
        else
            patient.Clear();
    }

    inptmanage::CurrentPatient patient;
    inptmanage::UploadLog log;
    MemTable grid; ///< the patient list the window shows
    int events = 0, restored = 0;
    std::vector<bool> busy, commandsEnabled;
    std::vector<std::string> progress;
    std::function<void()> onEvents;
};

class AutoUploadFixture : public WindowFixture {
protected:
    void SetUp() override;

    /// The stays 900003 and 900004 registered at `institution` in IAR1 (state 1), without the
    /// centre knowing: enough for a scripted centre.
    void InsureInHospitalStays(int institution);
    /// The window's grid showing `stay` (the patient statement of institution `institution`).
    void ShowInGrid(int institution, int stay);
    /// The stored settings document of institution `institution` ("(none)" when no row).
    std::string StoredText(int institution);
    /// How many insured inpatients the patient statement lists for `institution`.
    int Patients(int institution);
    int SettingsRows(int institution);
    /// An entry of institution 1 for this workstation.
    inptmanage::TInptAutoUpLoadInfoSet Entry(std::uint8_t method);
    /// The insurance log lines written, as "source|title|text".
    inptmanage::InsuranceLog RecordingInsuranceLog();

    std::unique_ptr<windows::ClerkContext> Context(windows::InsuranceCentre& centre);

    static constexpr int StayA = 900003, StayB = 900004;
    DateTime clock = DateTime::FromParts(2026, 12, 13, 10, 0, 0);
    RecordingUploadWindow window;
    std::unique_ptr<data::DataPort> data;
    windows::ClerkUi ui;
    std::vector<std::string> insuranceLog;
};

} // namespace vx::test
