#pragma once
// The host's statement repository: texts by SQL number, read from a text file of blocks
//
//   -- @2251 description              the text for every backend
//   -- @2251 postgresql description   the text for one backend (sqlite or postgresql)
//
// (format in repository.sql). The module formats the texts itself; a number the repository
// does not hold answers a text containing "不存在", which the module reads as unknown.
#include "db/Dialect.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx::host {

class SqlRepository {
public:
    SqlRepository() = default;

    /// Throws VxError naming the line for a malformed marker, an empty block or a number
    /// defined twice for the same backend. `origin` names the source in those messages.
    static SqlRepository Parse(std::string_view text, const std::string& origin = "");
    /// Throws VxError when the file cannot be read or does not parse.
    static SqlRepository Load(const std::string& path);

    /// Where the repository file is: `binDir`/sql/repository.sql when the build installed it
    /// there, else the source tree's copy; empty when neither exists.
    static std::string FindFile(const std::string& binDir);

    /// The backend's own text, else the common one; nullopt when the number is unknown.
    std::optional<std::string> Find(int number, db::SqlDialect dialect) const;
    /// Find, or "脚本[N]不存在" for an unknown number.
    std::string Text(int number, db::SqlDialect dialect) const;

    /// Every number held, ascending.
    std::vector<int> Numbers() const;
    bool Empty() const { return m_common.empty() && m_variants.empty(); }

private:
    std::map<int, std::string> m_common;
    std::map<std::pair<int, db::SqlDialect>, std::string> m_variants;
};

/// The text a caller gets for a statement the repository does not hold.
std::string MissingStatementText(int number);

} // namespace vx::host
