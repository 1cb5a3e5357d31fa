/*
 * Keeps a process-wide map from lower-case name to a registered spelling, guarded by a shared
 * mutex so that many statements may read it while registration writes. Each NameSpeller first
 * collects the word tokens of its own statement, and Spell prefers those spellings over the
 * registered ones.
 */
#include "db/NameCase.h"

#include "db/SqlText.h"
#include "db/detail/TextUtil.h"

#include <mutex>
#include <shared_mutex>

namespace vx::db {

namespace {

struct Spellings {
    std::shared_mutex mutex;
    std::map<std::string, std::string> byLowerName;
};

Spellings& Registered() {
    // A function-local static, so the map is built on first use.
    static Spellings spellings;
    return spellings;
}

bool HasCapitals(std::string_view name) {
    for (char c : name) {
        if (c >= 'A' && c <= 'Z')
            return true;
    }
    return false;
}

} // namespace

void RegisterNameSpellings(const std::vector<std::string>& names) {
    auto& spellings = Registered();
    std::unique_lock lock(spellings.mutex);
    for (const auto& name : names)
        spellings.byLowerName[detail::Lower(name)] = name;
}

NameSpeller::NameSpeller(std::string_view statement) {
    // emplace leaves an existing key alone, so the first spelling in the text wins.
    for (const auto& token : sql::Lex(statement)) {
        if (token.kind == sql::TokenKind::Word)
            m_words.emplace(detail::Lower(token.Text(statement)), token.Text(statement));
    }
}

// For "select IAA01 from t", m_words holds {"iaa01": "IAA01"}, so Spell("iaa01") gives "IAA01".
std::string NameSpeller::Spell(std::string_view name) const {
    // Only ASCII capitals count; a name holding one is returned unchanged, without any lookup.
    if (HasCapitals(name))
        return std::string(name);
    if (const auto it = m_words.find(std::string(name)); it != m_words.end())
        return it->second;
    auto& spellings = Registered();
    std::shared_lock lock(spellings.mutex);
    const auto it = spellings.byLowerName.find(std::string(name));
    return it == spellings.byLowerName.end() ? std::string(name) : it->second;
}

} // namespace vx::db
