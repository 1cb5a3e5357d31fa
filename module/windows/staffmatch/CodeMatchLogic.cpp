/*
 * Holds the institution list (`kbmIAA1`) and the employee or department list (`kbmList`) for one
 * match kind. `Open` loads the institutions and selects the first, which loads its whole list
 * through `SetInstitution` and `Load`. The query and edit commands first require an institution,
 * focusing the combo and raising an error when there is none. `Unmatch` deletes the current row's
 * match by id and clears that row.
 */
#include "windows/staffmatch/CodeMatchLogic.h"

#include "data/RowValues.h"
#include "data/SqlArg.h"
#include "errors/VxError.h"
#include "memtable/Field.h"
#include "windows/common/Institutions.h"

namespace vx::staffmatch {

namespace {

constexpr const char* InstitutionBox = "cmbIAA01";

} // namespace

CodeMatchLogic::CodeMatchLogic(const CodeMatchKind& kind, windows::ClerkUi clerkUi, Ui ui,
                               std::unique_ptr<windows::InsuranceCentre> centre,
                               std::unique_ptr<data::DataPort> data)
    : m_kind(kind), m_clerkUi(std::move(clerkUi)), m_ui(std::move(ui)), m_centre(std::move(centre)),
      m_data(std::move(data)), m_context(*m_data, *m_centre, m_clerkUi, kind.caption) {}

void CodeMatchLogic::Open() {
    m_data->Rows(SqlInstitutions, {}, kbmIAA1);
    windows::DropSubInstitutions(kbmIAA1);
    // The institution becomes the IAA01 of the current row of `kbmIAA1` after the sub-institutions
    // are dropped.
    SetInstitution(data::CurrentInt(kbmIAA1, "IAA01"));
}

void CodeMatchLogic::SetInstitution(int institution) {
    m_institution = institution;
    // Institution 0 clears the list, but only when it is already active.
    if (institution != 0)
        Load(m_kind.sqlAll);
    else if (kbmList.Active())
        kbmList.EmptyTable();
}

void CodeMatchLogic::CheckInstitution() {
    if (m_institution != 0)
        return;
    // The combo gets the focus before the error is raised, so the clerk lands on the box the
    // message names.
    m_context.Focus(InstitutionBox);
    throw VxError("请选择保险机构！");
}

void CodeMatchLogic::Load(int sqlNumber) {
    const SqlArg args[] = {m_institution};
    m_data->Rows(sqlNumber, args, kbmList);
}

void CodeMatchLogic::ShowUnmatched() {
    CheckInstitution();
    Load(m_kind.sqlUnmatched);
}

void CodeMatchLogic::ShowMatched() {
    CheckInstitution();
    Load(m_kind.sqlMatched);
}

void CodeMatchLogic::Match() {
    CheckInstitution();
    // This check runs after the institution check, so with no institution the clerk sees the
    // institution message first.
    if (!data::Loaded(kbmList) || kbmList.IsEmpty())
        throw VxError("当前没有数据可以操作！");
    // With no dialog set, 对码 does nothing, and the dialog's result is not used here.
    if (m_ui.editMatch)
        m_ui.editMatch();
}

void CodeMatchLogic::Unmatch() {
    // Unlike `Match`, an empty or unloaded list returns silently instead of raising an error.
    if (!data::Loaded(kbmList) || kbmList.IsEmpty())
        return;
    const SqlArg args[] = {data::CurrentInt(kbmList, m_kind.matchId)};
    MemTable deleted;
    m_data->Rows(m_kind.sqlDelete, args, deleted);
    // A missing answer or a Deleted count of 0 or less raises an error before the row is touched,
    // so the row keeps its code and match id.
    if (deleted.IsEmpty() || deleted.FieldByName("Deleted").AsInteger() <= 0)
        throw VxError("取消对码失败：当前记录没有对码信息！");
    // The row has no match now: a later 对码 stores a new one.
    kbmList.Edit();
    kbmList.FieldByName(m_kind.code).Clear();
    kbmList.SetFieldValue(m_kind.matchId, Variant(0));
    kbmList.Post();
}

} // namespace vx::staffmatch
