#pragma once
// Settles uncertain journal entries with the centre: asks it what became of each request by its
// request id (100700) and makes the books agree. Done at the centre: the entry is completed
// locally with the centre's amounts (an outpatient charge's insured visit becomes settled), or,
// when the clerk chooses, reversed at the centre (100701, settlements only). Unknown at the
// centre: closed as not done. Every step is logged in IBJ2 and in the host's log; an entry the
// centre cannot answer for stays uncertain.
#include "commands/InsuranceCommands.h"
#include "insurance/TransactionJournal.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vx {

class JournalResolver {
public:
    /// One command to the institution's driver: result, `xml` in and out, `error` the driver's
    /// text after a result other than 1.
    using CentreCall =
        std::function<int(int code, int institution, std::string& xml, std::string& error)>;

    struct Outcome {
        JournalEntry entry; ///< as it stands after the step
        std::string action; ///< 补记, 冲正, 作废, 查询
        std::string text;   ///< what the clerk reads
        bool resolved = false;
    };

    JournalResolver(data::DataPort& data, CentreCall centre, std::string clerk);

    /// Resolves one entry; `reverse` asks to reverse a settlement the centre holds instead of
    /// completing it. Database errors are raised; the centre's failures are outcomes.
    Outcome Resolve(const JournalEntry& entry, bool reverse);
    /// Every uncertain entry of `institution` (0: all), those whose request ids are in
    /// `reverse` reversed.
    std::vector<Outcome> ResolveAll(int institution, const std::set<std::string>& reverse);

private:
    struct Query {
        int result = 0;
        std::string error;
        int state = -1; ///< the centre's State, -1 when it gave none
        std::optional<CentreAmounts> amounts;
    };
    Query AskCentre(const JournalEntry& entry);
    Outcome Complete(const JournalEntry& entry, const CentreAmounts& amounts);
    Outcome Reverse(const JournalEntry& entry, const std::optional<CentreAmounts>& amounts);
    Outcome CloseAs(const JournalEntry& entry, int state,
                    const std::optional<CentreAmounts>& amounts, const std::string& action,
                    const std::string& text, const std::function<void()>& alsoDo = {});
    Outcome Unresolved(const JournalEntry& entry, const std::string& text);

    data::DataPort& m_data;
    TransactionJournal m_journal;
    CentreCall m_centre;
    std::string m_clerk;
};

/// Whether a money command is a settlement (the ones a centre can reverse).
bool IsSettlementCommand(int command);

} // namespace vx
