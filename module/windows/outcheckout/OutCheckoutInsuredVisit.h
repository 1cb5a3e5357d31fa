#pragma once
// The insurance side of one page of the outpatient settlement window: its panel and the
// insurance visit record of the visit the page shows, with the rules both pages follow.
//
// The page works on the record of the visit it acts on: a record is never saved for another
// visit. A visit's state (IAR32) only moves forward: registration takes a visit without a live
// registration, cancellation a registered one, settlement a new or registered one.
#include "memtable/MemTable.h"
#include "windows/outcheckout/OutCheckoutContext.h"
#include "windows/outcheckout/OutCheckoutPanel.h"

#include <memory>
#include <string>
#include <vector>

class TIAR1Helper;

namespace vx::outcheckout {

/// An IAR1 row of a visit as stored.
struct StoredVisit {
    int id = 0;
    int kind = 0;
    int state = 0;
};

class InsuredVisit {
public:
    /// `institutions` is the window's institution list (kbmIAA1), for the default institution.
    InsuredVisit(const Context& context, Page page, vx::MemTable& institutions);
    ~InsuredVisit();
    InsuredVisit(const InsuredVisit&) = delete;
    InsuredVisit& operator=(const InsuredVisit&) = delete;

    OutCheckoutPanel& Panel() { return m_panel; }
    TIAR1Helper& Record() { return *m_record; }

    /// Institution change: the sub-centre and category lists follow it.
    void ChangeInstitution(int institution);
    /// The 医保疾病名称 row's button: the disease picker over the row's text.
    void PickDisease(const std::string& text);
    /// 医保刷卡 for the current row of `source` (the patient) and its visit `visitId`.
    void ReadCard(const vx::MemTable& source, int visitId);
    /// "请选择保险机构！" with the panel's institution row focused when `institution` < 1.
    void NeedInstitution(int institution) const;

    /// The page's record, emptied first when it holds another visit than `visitId`.
    TIAR1Helper& RecordFor(int visitId);
    /// Loads the visit's record (none: empty) and shows it.
    void LoadVisit(int visitId);
    /// The panel from the record, or cleared when the record is empty.
    void ShowRecord();
    /// The panel and the record emptied.
    void Clear();

    /// The visit's stored records, newest first.
    static std::vector<StoredVisit> StoredRecords(vx::data::DataPort& data, int visitId);
    /// Registration and settlement start a new row unless the record is the visit's own
    /// unfinished one of `kind`.
    static void KeepOnlyOpenRecord(TIAR1Helper& visit, int visitId, int kind);

private:
    std::string Control(const char* field) const;

    const Context& m_context;
    const Page m_page;
    vx::MemTable& m_institutions;
    OutCheckoutPanel m_panel;
    std::unique_ptr<TIAR1Helper> m_record;
    int m_owner = 0; ///< the visit the record belongs to
};

} // namespace vx::outcheckout
