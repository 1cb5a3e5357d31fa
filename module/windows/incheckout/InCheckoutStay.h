#pragma once
// The stay the inpatient settlement window works on: its insurance panel ("医保信息" and the
// read-only "住院信息"), the insurance visit record of the stay, the hospital's checkouts and
// the insurance settlements of the stay, with the checks every operation shares.
//
// The record belongs to the stay the panel shows: a record holding another stay is emptied
// before use, so one patient's registration is never saved or sent for another.
#include "memtable/MemTable.h"
#include "windows/common/ClerkContext.h"
#include "windows/common/InsurancePanel.h"

#include <memory>
#include <string>

class TIAR1Helper;
class TInptRegInfo;

namespace vx::incheckout {

inline constexpr const char* Caption = "医保住院独立结算窗口";

// Statements by SQL number.
inline constexpr int SqlInstitutions = 2251, SqlSubCentres = 2158, SqlCategories = 2254,
                     SqlStays = 2478, SqlCheckouts = 2479, SqlSettlements = 2230,
                     SqlDiseases = 2715;
/// The business kind of an inpatient visit record (ACF01) and of its medical categories.
inline constexpr int KindInpatient = 2;
// Registration states of the insurance visit record (IAR32).
inline constexpr int VisitRegistered = 1, VisitCancelled = 2;

class Stay {
public:
    /// `institutions` is the window's institution list (kbmIAA1), for the default institution.
    Stay(const windows::ClerkContext& context, MemTable& institutions);
    ~Stay();
    Stay(const Stay&) = delete;
    Stay& operator=(const Stay&) = delete;

    windows::InsurancePanel& Panel() { return m_panel; }
    const windows::InsurancePanel& Panel() const { return m_panel; }
    /// The insurance visit record as it stands (emptied by Clear and for another stay).
    TIAR1Helper& Record() { return *m_record; }

    /// The hospital's checkouts of the stay (statement 2479).
    MemTable kbmVAK1;
    /// The insurance settlements of the stay (statement 2230), columns under Chinese names.
    MemTable kbm_IAS1;
    /// The institution the settlement grid's columns were made for; 0: the grid has none.
    int SettlementColumnsInstitution() const { return m_columnsInstitution; }
    /// Changes whenever the settlement grid must make its columns again (or drop them).
    int SettlementColumnsVersion() const { return m_columnsVersion; }

    /// Institution change: the sub-centre and inpatient category lists follow it.
    void ChangeInstitution(int institution);
    /// The search box: picks a stay by 住院号 or name and shows it.
    void Search(const std::string& text);
    /// 医保刷卡.
    void ReadCard();
    /// The 医保疾病名称 row's button: the disease picker over the row's text.
    void PickDisease(const std::string& text);
    /// The stay's insurance settlements for the panel's institution.
    void LoadSettlements();
    /// Both lists emptied; the settlement grid loses its columns.
    void ClearLists();
    /// The panel and the record emptied.
    void Clear();

    // Checks of the operations; each raises the clerk's message.
    /// "请先检索住院记录" unless a stay is shown.
    void NeedStay() const;
    /// "请选择保险机构！" with the 保险机构 row focused unless one is chosen.
    void NeedInstitution() const;
    /// 保险号 and 保险机构 given together or not at all.
    void NeedNumberWithInstitution() const;

    /// The stay's visit id (住院登记ID), 0 when none is shown.
    int StayId() const;
    /// The record, emptied first when it holds another stay than the one shown.
    TIAR1Helper& StayRecord();
    /// The stay's registration record (TInptRegInfo) for the shown stay, sent alone.
    std::unique_ptr<TInptRegInfo> RegistrationOfStay() const;
    /// Fills `registration` for the shown stay (loading it) with AloneCall = 1.
    void FillRegistration(TInptRegInfo& registration) const;

private:
    void ShowStay(const data::PickedRow& row);
    void ShowInsurance(const data::PickedRow& row);
    void LoadCheckouts(int stayId);

    const windows::ClerkContext& m_context;
    MemTable& m_institutions;
    windows::InsurancePanel m_panel;
    std::unique_ptr<TIAR1Helper> m_record;
    int m_owner = 0; ///< the stay the record belongs to
    int m_columnsInstitution = 0;
    int m_columnsVersion = 0;
};

} // namespace vx::incheckout
