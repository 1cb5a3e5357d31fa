#pragma once
// The uncertain money requests (未确认交易): settlements and refunds whose outcome the module
// never learnt (a crash, a time-out, an answer it could not read). The clerk sees them with what
// the request asked for and settles each with the centre: asks what became of it and completes
// or closes it, or reverses a settlement the centre holds. Every step is kept in the journal.
#include "insurance/JournalResolver.h"
#include "memtable/MemTable.h"
#include "windows/common/ClerkContext.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vx::uncertain {

inline constexpr const char* Caption = "未确认医保交易";

class UncertainLogic {
public:
    UncertainLogic(const windows::ClerkUi& ui, windows::InsuranceCentre& centre,
                   data::DataPort& data, std::string clerk);

    /// The uncertain entries of `institution` (0: every institution) into kbmIBJ1.
    void Load(int institution);
    /// 查询处理: asks the centre about the current entry and completes or closes it.
    void ResolveCurrent();
    /// 冲正: reverses the current settlement at the centre after the clerk's Yes.
    void ReverseCurrent();
    /// 全部查询处理: every listed entry, one after the other; the outcomes in one message.
    void ResolveAll();

    int institution = 0;
    /// One row per uncertain entry: IBJ01, IAA01, IBJ02 (request id), IBJ03 (command),
    /// CommandName, VAA07, StateName, IBJ10 (sent), IBJ05 (requested), BCE03, Outcome.
    vx::MemTable kbmIBJ1;

private:
    void CreateList();
    const JournalEntry& CurrentEntry() const;
    std::string ResolveOne(const JournalEntry& entry, bool reverse);

    windows::ClerkContext m_context;
    JournalResolver m_resolver;
    TransactionJournal m_journal;
    std::vector<JournalEntry> m_entries;           ///< in list order
    std::map<std::string, std::string> m_outcomes; ///< last outcome text by request id
};

} // namespace vx::uncertain
