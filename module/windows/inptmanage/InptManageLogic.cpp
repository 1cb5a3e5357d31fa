/*
 * Wires the window's parts together and runs the opening. The constructor builds the context,
 * Patients, Fees, Operations and Methods over shared members (m_patient, m_busy, kbmIAA1), which
 * is why those are declared before the parts; hooks send patient-list loads and scrolls to
 * PatientChanged. Open loads the institutions first, then records which commands any driver
 * offers, loads the drivers' methods and makes the automatic upload timer. The AutoUploadWindow
 * overrides pass on to UI callbacks only when they are set.
 */
#include "windows/inptmanage/InptManageLogic.h"

#include "data/RowValues.h"
#include "text/Utf8.h"
#include "windows/inptmanage/AutoUploadOption.h"
#include "windows/inptmanage/AutoUploadSettings.h"
#include "windows/inptmanage/InptManageTables.h"
#include "windows/inptmanage/PatientCommands.h"
#include "windows/inptmanage/UploadHost.h"

namespace vx {

using core::InsuranceCommand;

InptManageLogic::InptManageLogic(windows::ClerkUi clerkUi, inptmanage::InptManageUi ui,
                                 std::unique_ptr<windows::InsuranceCentre> centre,
                                 std::unique_ptr<data::DataPort> data)
    : m_clerkUi(std::move(clerkUi)), m_ui(std::move(ui)), m_centre(std::move(centre)),
      m_data(std::move(data)), m_context(*m_data, *m_centre, m_clerkUi, Caption),
      m_patients(m_context, m_ui, m_patient, m_busy),
      m_fees(m_context, m_ui, m_patients, m_patient, kbmIAA1, m_busy),
      m_operations(m_context, m_ui, m_patients, m_fees, m_patient, m_log, m_busy,
                   [this](int recNo) { MakeCurrent(recNo); }),
      m_methods(m_context, m_ui, m_patients, m_fees, m_patient, kbmIAA1) {
    m_patients.afterLoad = [this] { PatientChanged(); };
    // m_moving keeps this quiet while MakeCurrent moves the list, since MakeCurrent calls
    // PatientChanged itself after the move, so it runs once per move.
    m_patients.kbmPt.Handlers().afterScroll = [this](MemTable&) {
        if (!m_moving)
            PatientChanged();
    };
}

InptManageLogic::~InptManageLogic() = default;

void InptManageLogic::Open() {
    m_busy = false;
    // The offer checks, Methods::Load and the upload settings list below all read kbmIAA1, so it
    // is loaded first.
    m_data->Rows(inptmanage::SqlInstitutions, {}, kbmIAA1);
    m_patients.FixStructure();
    m_data->Rows(inptmanage::SqlRepayKinds, {}, repayKinds);
    m_offers.centreFees = AnyImplements(InsuranceCommand::DownloadCentreFees);
    m_offers.withdrawChosen = AnyImplements(InsuranceCommand::DeleteCentreFees);
    m_offers.withdrawAll = AnyImplements(InsuranceCommand::ClearCentreFees);
    m_offers.unlock = AnyKeepsUploadList();
    m_methods.Load();
    const inptmanage::Workstation workstation = inptmanage::HostWorkstation();
    const auto isHost = inptmanage::UploadHostTest(workstation, *m_data);
    m_autoUpload = std::make_unique<inptmanage::AutoUploadTimer>(
        m_context, *this,
        inptmanage::LoadSettingsList(inptmanage::InstitutionIds(kbmIAA1), *m_centre, isHost,
                                     workstation.address, DateTime::Now()),
        isHost, workstation.address, [] { return DateTime::Now(); },
        inptmanage::ModuleInsuranceLog());
}

void InptManageLogic::ShowDefaultInstitution() {
    const int institution = m_centre->DefaultInstitution(kbmIAA1);
    // 0 means there is no default institution, and the window is left as it is.
    if (institution == 0)
        return;
    m_patients.SetInstitution(institution);
    m_patients.Refresh();
    // Fees are loaded only when the refreshed list has a patient.
    if (data::Loaded(m_patients.kbmPt))
        m_fees.LoadCurrent();
}

void InptManageLogic::EditAutoUploadOptions() {
    inptmanage::EditAutoUploadSettings(
        m_context, m_patients.Institution(), inptmanage::HostWorkstation().address, DateTime::Now(),
        [this](inptmanage::TInptAutoUpLoadInfoSet& settings) {
            // A missing editor callback counts as cancelled.
            return m_ui.editAutoUploadOptions && m_ui.editAutoUploadOptions(settings);
        });
}

void InptManageLogic::ProcessEvents() {
    if (m_ui.processEvents)
        m_ui.processEvents();
}

void InptManageLogic::EnableUploadCommands(bool enabled) {
    if (m_ui.enableUploadCommands)
        m_ui.enableUploadCommands(enabled);
}

void InptManageLogic::ShowProgress(int index, int count, const std::string& text) {
    if (m_ui.showProgress)
        m_ui.showProgress(index, count, text);
}

void InptManageLogic::RestoreCurrentPatient() {
    // After an automatic run the current patient is rebuilt from the list's current row, or
    // emptied when the list has no rows.
    if (data::Loaded(m_patients.kbmPt))
        m_patient.Take(m_patients.kbmPt);
    else
        m_patient.Clear();
}

bool InptManageLogic::AnyImplements(InsuranceCommand command) {
    for (const int institution : inptmanage::InstitutionIds(kbmIAA1))
        if (m_centre->Implements(command, institution))
            return true;
    return false;
}

bool InptManageLogic::AnyKeepsUploadList() {
    for (const int institution : inptmanage::InstitutionIds(kbmIAA1)) {
        TIAJ1Reader* params = m_centre->Params(institution);
        // Institutions without parameters, with a closed table, or lacking the IAJ03 or IAJ04
        // column are skipped instead of failing.
        if (!params || !params->Rows().Active())
            continue;
        MemTable& rows = params->Rows();
        const int category = rows.FieldIndex("IAJ03"), name = rows.FieldIndex("IAJ04");
        if (category < 0 || name < 0)
            continue;
        // One row whose category and name both match, ignoring case, is enough to return true.
        for (int r = 0; r < rows.RecordCount(); ++r)
            if (SameTextIgnoringCase(rows.ValueAt(r, category).AsText(), "住院费用上传") &&
                SameTextIgnoringCase(rows.ValueAt(r, name).AsText(), "当前正在上传费用的病人列表"))
                return true;
    }
    return false;
}

void InptManageLogic::PatientChanged() {
    inptmanage::FeeTimes times;
    // When CurrentChanged reports false, the records are emptied only if the list holds no rows.
    if (!m_patients.CurrentChanged(times)) {
        if (!data::Loaded(m_patients.kbmPt))
            m_patient.Clear();
        return;
    }
    // The fee search takes the new patient's times, and the previous patient's centre list is
    // dropped.
    m_fees.search.begin = times.begin;
    m_fees.search.end = times.end;
    m_operations.ClearCentreList();
}

void InptManageLogic::MakeCurrent(int recNo) {
    m_moving = true;
    try {
        m_patients.kbmPt.SetRecNo(recNo);
    } catch (...) {
        m_moving = false;
        throw;
    }
    m_moving = false;
    PatientChanged();
}

} // namespace vx
