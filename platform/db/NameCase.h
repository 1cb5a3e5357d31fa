#pragma once
// PostgreSQL folds unquoted names to lower case; the hospital's server keeps them as written,
// and the module writes field names into exchange documents, where case matters. So result
// column names come back in the spelling of the statement text ("select IAA01 ..." gives
// IAA01), and names the text does not spell out ("select *") in the spelling registered here:
// the host registers its schema's column names once at start.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vx::db {

/// Adds spellings to the process's list (a later spelling of the same name wins).
void RegisterNameSpellings(const std::vector<std::string>& names);

/// Gives result column names their spelling for one statement.
class NameSpeller {
public:
    explicit NameSpeller(std::string_view statement);
    /// For a name in lower case: its spelling among the statement's words, else the registered
    /// spelling, else the name itself. Names with capitals were quoted on purpose and stay.
    std::string Spell(std::string_view name) const;

private:
    std::map<std::string, std::string> m_words; ///< lower case -> first spelling in the text
};

} // namespace vx::db
