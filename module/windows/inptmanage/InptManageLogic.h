#pragma once
// What the inpatient management window does, without widgets: patient selection, the fee
// list and its local flags, the insurance commands for the chosen patients, the drivers' own
// methods and the automatic fee upload. The parts share the current patient (the records every
// command sends) and the busy flag the automatic upload holds while it runs.
//
// Call order: construct with the collaborators, Open, then any operation. The window wires the
// production collaborators; tests pass their own, so every step runs without a display.
#include "windows/common/ClerkContext.h"
#include "windows/inptmanage/AutoUploadRun.h"
#include "windows/inptmanage/AutoUploadTimer.h"
#include "windows/inptmanage/InptCurrentPatient.h"
#include "windows/inptmanage/InptManageFees.h"
#include "windows/inptmanage/InptManageMethods.h"
#include "windows/inptmanage/InptManageOperations.h"
#include "windows/inptmanage/InptManagePatients.h"
#include "windows/inptmanage/InptManageSupport.h"
#include "windows/inptmanage/UploadLog.h"

#include <memory>

namespace vx {

/// Which commands the institutions' drivers offer, for the window's tool bars.
struct InptManageOffers {
    bool centreFees = false;     ///< 100608: the centre page and 费用明细下载
    bool withdrawChosen = false; ///< 100609: the centre page's tool bar
    bool withdrawAll = false;    ///< 100610: 撤销费用上传
    bool unlock = false;         ///< some institution keeps the list of stays being uploaded
};

class InptManageLogic final : public inptmanage::AutoUploadWindow {
public:
    static constexpr const char* Caption = inptmanage::Caption;

    /// `centre` and `data` must be set; the logic owns them for its lifetime.
    InptManageLogic(windows::ClerkUi clerkUi, inptmanage::InptManageUi ui,
                    std::unique_ptr<windows::InsuranceCentre> centre,
                    std::unique_ptr<data::DataPort> data);
    ~InptManageLogic() override;
    InptManageLogic(const InptManageLogic&) = delete;
    InptManageLogic& operator=(const InptManageLogic&) = delete;

    void SetClerkUi(windows::ClerkUi ui) { m_clerkUi = std::move(ui); }
    void SetUi(inptmanage::InptManageUi ui) { m_ui = std::move(ui); }

    /// Opening: institutions, the patient list's columns, the 偿付类别 list, what the drivers
    /// offer and their methods.
    void Open();
    const InptManageOffers& Offers() const { return m_offers; }
    /// The window's first view: the default institution's patients and the first one's fees.
    void ShowDefaultInstitution();

    /// The grid's current patient row changed (also after a load).
    void PatientChanged();
    /// Makes row `recNo` of the patient list current and acts on it.
    void MakeCurrent(int recNo);

    bool Busy() const { return m_busy; }

    /// The automatic upload (made at opening from the settings of this workstation).
    inptmanage::AutoUploadTimer& AutoUpload() { return *m_autoUpload; }
    bool HasAutoUpload() const { return m_autoUpload != nullptr; }
    /// 住院费用自动上传设置 for the selection panel's institution.
    void EditAutoUploadOptions();

    // The window side of the automatic run.
    void ProcessEvents() override;
    void SetBusy(bool busy) override { m_busy = busy; }
    void EnableUploadCommands(bool enabled) override;
    void ShowProgress(int index, int count, const std::string& text) override;
    inptmanage::CurrentPatient& Patient() override { return m_patient; }
    inptmanage::UploadLog& Log() override { return m_log; }
    void RestoreCurrentPatient() override;

    inptmanage::Patients& Patients() { return m_patients; }
    inptmanage::Fees& Fees() { return m_fees; }
    inptmanage::Operations& Operations() { return m_operations; }
    inptmanage::Methods& Methods() { return m_methods; }
    windows::ClerkContext& Context() { return m_context; }
    data::DataPort& Data() { return *m_data; }
    windows::InsuranceCentre& Centre() { return *m_centre; }

    /// Insurance institutions (statement 2251).
    MemTable kbmIAA1;
    /// 偿付类别 (statement 134): AAS01, AAS02.
    MemTable repayKinds;

private:
    bool AnyImplements(core::InsuranceCommand command);
    bool AnyKeepsUploadList();

    windows::ClerkUi m_clerkUi;
    inptmanage::InptManageUi m_ui;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    std::unique_ptr<data::DataPort> m_data;
    windows::ClerkContext m_context;
    bool m_busy = false;
    bool m_moving = false; ///< MakeCurrent moves the list itself
    InptManageOffers m_offers;
    inptmanage::CurrentPatient m_patient;
    inptmanage::UploadLog m_log;
    inptmanage::Patients m_patients;
    inptmanage::Fees m_fees;
    inptmanage::Operations m_operations;
    inptmanage::Methods m_methods;
    std::unique_ptr<inptmanage::AutoUploadTimer> m_autoUpload;
};

} // namespace vx
