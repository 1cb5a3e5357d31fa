#pragma once
// The input codes the host hands to extensions (library call InputCode): the abbreviations
// that dictionaries store beside a name so that clerks can find it by typing a few letters.
//
// Kind 1, pinyin initials: every Chinese character gives the first letter of its reading;
// ASCII letters (upper-cased) and digits are kept; everything else (blanks, punctuation,
// other scripts, characters without a reading) is dropped. "医保2号a" gives "YB2HA".
// Kind 2, five-stroke initials: every Chinese character gives the first letter of its code in
// the table; letters and digits are kept as for kind 1; an empty result without a table.
// Other kinds answer an empty text.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace vx::host {

std::string PinyinInitials(std::string_view text);

/// Five-stroke codes by character, read from lines "字 code" (UTF-8); the first code listed
/// for a character wins. Blank lines and lines without a code are skipped.
class FiveStrokeTable final {
public:
    /// An empty table when the file is missing or unreadable.
    static FiveStrokeTable Load(const std::string& fileName);
    static FiveStrokeTable Parse(std::string_view content);

    bool Empty() const { return m_codes.empty(); }
    /// Empty when the character is not in the table.
    std::string CodeOf(char32_t character) const;
    std::string Initials(std::string_view text) const;

private:
    std::map<char32_t, std::string> m_codes;
};

/// The host's InputCode service: kind 1 and 2 as above; the table is `<binDir>/wubi.txt`,
/// read on the first kind-2 request.
std::function<std::string(const std::string&, int)> MakeInputCodeService(std::string binDir);

} // namespace vx::host
