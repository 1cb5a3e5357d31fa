#pragma once
// The match history of one hospital item for one institution (table IAM2): its rows sorted by
// state, and marking a row deleted with a note of who deleted it and when.
#include "memtable/MemTable.h"
#include "values/DateTime.h"
#include "windows/common/ClerkContext.h"

#include <string>

namespace vx::matching {

inline constexpr const char* HistoryCaption = "历史对码信息";

class MatchHistory {
public:
    /// `deletable`: the user may mark rows deleted.
    MatchHistory(const windows::ClerkContext& context, bool deletable);

    /// Loads the item's history; false (after saying so) when it has none.
    bool Load(int institution, int item, const std::string& itemName);
    bool Deletable() const { return m_deletable; }
    /// Marks the current row deleted; the note names `when`, the operator's name and number.
    /// False when the clerk said No.
    bool DeleteCurrent(const vx::DateTime& when, const std::string& empName,
                       const std::string& empNo);

    /// The note appended to the row's remark.
    static std::string DeletionNote(const vx::DateTime& when, const std::string& empName,
                                    const std::string& empNo);

    vx::MemTable kbmHistory;

private:
    const windows::ClerkContext& m_context;
    bool m_deletable;
};

} // namespace vx::matching
