/*
 * Shows one item's match history and marks a history row as deleted. Load must fill kbmHistory
 * first. DeleteCurrent then acts on its current row: it updates the database, then the loaded row,
 * so the grid shows the deleted state without a reload.
 */
#include "windows/matching/MatchHistory.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "windows/matching/MatchingSupport.h"

#include <cstdio>

namespace vx::matching {

MatchHistory::MatchHistory(const windows::ClerkContext& context, bool deletable)
    : m_context(context), m_deletable(deletable) {}

// An item with no history informs the clerk and returns false. Otherwise the rows are sorted on
// IAM06 and the cursor starts at the first one.
bool MatchHistory::Load(int institution, int item, const std::string& itemName) {
    m_context.Data().Rows(SqlHistory, std::vector<SqlArg>{institution, item}, kbmHistory);
    if (!data::Loaded(kbmHistory)) {
        m_context.Inform(Format("当前项目“%s”无历史对码信息！", {Variant(itemName)}));
        return false;
    }
    kbmHistory.SortOn("IAM06");
    kbmHistory.First();
    return true;
}

std::string MatchHistory::DeletionNote(const DateTime& when, const std::string& empName,
                                       const std::string& empNo) {
    // Fourteen digits, yyyyMMddHHmmss, fit the 16-byte buffer with its terminator.
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", when.Year(), when.Month(),
                  when.Day(), when.Hour(), when.Minute(), when.Second());
    return Format("删除时间：%s, 删除人：%s[%s]",
                  {Variant(std::string(stamp)), Variant(empName), Variant(empNo)});
}

bool MatchHistory::DeleteCurrent(const DateTime& when, const std::string& empName,
                                 const std::string& empNo) {
    // Returns false without asking when deletion is disabled or nothing is loaded; a row already
    // deleted raises an error.
    if (!m_deletable || !data::Loaded(kbmHistory))
        return false;
    if (data::CurrentInt(kbmHistory, "IAM06") == int(MatchState::Deleted))
        throw VxError("当前选择记录已删除！");
    if (!m_context.Confirm("您确定要删除吗？"))
        return false;
    // The note goes after what the remark holds; a row without a remark gets the note alone.
    m_context.Data().BoundExecute(SqlMarkHistoryDeleted,
                                  {{"Note", DeletionNote(when, empName, empNo)},
                                   {"IAM01", data::CurrentInt(kbmHistory, "IAM01")}},
                                  "删除历史对码信息");
    // Read-only fields may be written just for this edit, and the table's earlier setting is put
    // back afterwards.
    const bool writable = kbmHistory.WriteReadOnlyFields();
    kbmHistory.SetWriteReadOnlyFields(true);
    kbmHistory.Edit();
    kbmHistory.FieldByName("IAM06").SetAsInteger(int(MatchState::Deleted));
    kbmHistory.Post();
    kbmHistory.SetWriteReadOnlyFields(writable);
    m_context.Inform("删除成功！");
    return true;
}

} // namespace vx::matching
