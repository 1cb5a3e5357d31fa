#pragma once
// The hospital database's schema version, and the choice between statements written for
// databases before and after a schema change.
#include <compare>
#include <string>

namespace vx {

/// major.minor[.build] of a version text.
struct TDBVersion {
    int major = 0;
    int minor = 0;
    int build = 0;
    auto operator<=>(const TDBVersion&) const = default;
};

class TVersionUtils final {
public:
    /// The first "<digits>.<digits>" in `text`, with the digits after a following dot as the
    /// build; throws VxError "无效的版本号(text)！" when there is no such pair.
    static TDBVersion ParseVersion(const std::string& text);
    /// The host's user value "DBVer", or when empty the answer of dbo.Get_SYS_DBVer().
    static std::string DatabaseVersionText();
    /// 1 when the database is newer than `version`, -1 when older, 0 when equal.
    static int CompareDBVersion(const std::string& version);
    /// `oldNumber` on databases before 2.19.6, `newNumber` from then on; the repository holds
    /// both statements (2295/2486, 2231/2485, 2282/2467, 2239/2468).
    static int ChooseSQLNumber(int oldNumber, int newNumber);
};

} // namespace vx
