#pragma once
// The patient side of the inpatient management window: the three ways of selecting insured
// inpatients (by institution, by search, by discharge or archive dates), opening for one stay,
// and the change of the current patient with the lists that follow its institution.
#include "windows/common/ClerkContext.h"
#include "windows/inptmanage/InptCurrentPatient.h"
#include "windows/inptmanage/InptManageSupport.h"

#include <functional>
#include <string>

namespace vx::inptmanage {

/// Which date 方式三 selects by.
enum class DateKind { Discharge, Archive };

/// The fee query's time range, which follows the current patient.
struct FeeTimes {
    vx::DateTime begin, end;
};

class Patients {
public:
    Patients(const windows::ClerkContext& context, const InptManageUi& ui, CurrentPatient& patient,
             const bool& busy);

    /// The patient list (kbmPt).
    vx::MemTable kbmPt;
    /// 赔付类型 (IAE03, IAE04) and 保险费别 (IAF03, IAF04) of the current patient's institution.
    vx::MemTable payKinds, feeKinds;

    /// The 保险机构 row of the selection panel; 0 for none.
    int Institution() const { return m_institution; }
    void SetInstitution(int institution) { m_institution = institution; }
    /// The 起止日期 row of 方式三.
    const std::string& DateRangeText() const { return m_dateRange; }

    /// Called after every load of the list (its first row is then current).
    std::function<void()> afterLoad;

    /// The list's columns from the patient statement with -1.
    void FixStructure();
    /// 方式一 and 刷新(F8): the institution's insured inpatients.
    void Refresh();
    /// 方式二: one patient through the picker; an empty text does nothing.
    void Search(const std::string& text);
    /// 方式三: the dialog for the range, then the discharged patients.
    void QueryByDate(DateKind kind);
    /// Opening with the host's command text ("VAA01=…", "VAA07=…" lines).
    void OpenForStay(const std::string& commandText);

    /// The grid's current row changed: lists, current patient, centre list (by the caller).
    /// False when nothing changed (no row, or the list is loading).
    bool CurrentChanged(FeeTimes& times);
    /// "请先检索出待操作的社保病人！" unless the list holds rows.
    void NeedList() const;
    void NeedNotBusy() const;
    bool Loading() const { return m_loading; }

    /// The statements of this database.
    int PatientSql() const;
    int DischargedSql() const;

private:
    void NeedInstitution() const;
    /// Replaces the list's rows by the text's, with the list's events held.
    void LoadText(const std::string& text);
    void ReloadKindLists(int institution);

    const windows::ClerkContext& m_context;
    const InptManageUi& m_ui;
    CurrentPatient& m_patient;
    const bool& m_busy;
    int m_institution = 0;
    int m_listsInstitution = -1; ///< the institution payKinds and feeKinds belong to
    std::string m_dateRange;
    bool m_loading = false;
};

} // namespace vx::inptmanage
