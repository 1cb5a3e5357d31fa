/*
 * Computes input-code initials from UTF-8 text, walking it one code point at a time and keeping
 * ASCII letters and digits upper-cased. Pinyin initials come from one process-wide ICU
 * transliterator, created on first use and locked around each call. Five-stroke initials come from
 * a character-to-code map parsed from a text file. MakeInputCodeService returns one function for
 * both kinds, which loads the five-stroke table once, on the first kind-2 request, and shares it
 * across copies.
 */
#include "app/InputCodes.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace vx::host {

namespace {

// The status is checked as well, so a code point ICU rejects counts as not Han.
bool IsHan(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(c, &status) == USCRIPT_HAN && U_SUCCESS(status);
}

bool IsAsciiLetterOrDigit(UChar32 c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char AsciiUpper(UChar32 c) {
    return static_cast<char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
}

/// Calls `visit` with each code point of UTF-8 `text`; malformed bytes are skipped.
template <class Visit> void ForEachCodePoint(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < length;) {
        UChar32 c = 0;
        // U8_NEXT advances `at` past the sequence and sets c negative when it is malformed.
        U8_NEXT(bytes, at, length, c);
        if (c >= 0)
            visit(c);
    }
}

/// Han to accented Latin, then the accents away, so that 安 gives "an" and not "ān".
class PinyinTransliterator {
public:
    PinyinTransliterator() {
        UErrorCode status = U_ZERO_ERROR;
        m_transliterator.reset(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        // On failure the pointer is cleared, so Initial answers 0 and every Han character is
        // dropped from the result.
        if (U_FAILURE(status))
            m_transliterator.reset();
    }
    /// The first letter of the character's reading, upper case; 0 when it has none.
    char Initial(UChar32 c) {
        if (!m_transliterator)
            return 0;
        icu::UnicodeString text(c);
        {
            std::lock_guard lock(m_mutex); // one ICU transliterator is not safe to share
            m_transliterator->transliterate(text);
        }
        // Takes the first ASCII letter of the result: 安 becomes "an", giving 'A'.
        for (int32_t i = 0; i < text.length(); ++i) {
            const UChar32 letter = text.char32At(i);
            if ((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))
                return AsciiUpper(letter);
        }
        return 0;
    }

private:
    std::unique_ptr<icu::Transliterator> m_transliterator;
    std::mutex m_mutex;
};

// A function-local static, so the transliterator is constructed once, on first use.
PinyinTransliterator& Pinyin() {
    static PinyinTransliterator instance;
    return instance;
}

// A missing or unreadable file gives an empty text, and Parse then builds an empty table.
std::string ReadFile(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return {};
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

} // namespace

std::string PinyinInitials(std::string_view text) {
    std::string initials;
    ForEachCodePoint(text, [&](UChar32 c) {
        if (IsAsciiLetterOrDigit(c)) {
            initials += AsciiUpper(c);
        } else if (IsHan(c)) {
            if (const char initial = Pinyin().Initial(c))
                initials += initial;
        }
    });
    return initials;
}

FiveStrokeTable FiveStrokeTable::Load(const std::string& fileName) {
    return Parse(ReadFile(fileName));
}

// Only the first two whitespace-separated tokens of a line count, and only the first code point of
// the character token is used; emplace keeps the first code for a repeated character.
FiveStrokeTable FiveStrokeTable::Parse(std::string_view content) {
    FiveStrokeTable table;
    std::istringstream lines{std::string(content)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string character, code;
        if (!(fields >> character >> code))
            continue;
        UChar32 first = -1;
        ForEachCodePoint(character, [&](UChar32 c) {
            if (first < 0)
                first = c;
        });
        if (first >= 0)
            table.m_codes.emplace(static_cast<char32_t>(first), code);
    }
    return table;
}

std::string FiveStrokeTable::CodeOf(char32_t character) const {
    const auto found = m_codes.find(character);
    return found == m_codes.end() ? std::string() : found->second;
}

std::string FiveStrokeTable::Initials(std::string_view text) const {
    // With no table, even ASCII letters and digits give an empty result.
    if (Empty())
        return {};
    std::string initials;
    ForEachCodePoint(text, [&](UChar32 c) {
        if (IsAsciiLetterOrDigit(c)) {
            initials += AsciiUpper(c);
        } else if (const std::string code = CodeOf(static_cast<char32_t>(c)); !code.empty()) {
            // Only the code's first byte is used, so "ahl" gives 'A'.
            initials += AsciiUpper(static_cast<unsigned char>(code.front()));
        }
    });
    return initials;
}

// The shared LazyTable makes every copy of the function use one load; call_once makes concurrent
// first kind-2 calls load it once, and a missing file stays an empty table with no retry.
std::function<std::string(const std::string&, int)> MakeInputCodeService(std::string binDir) {
    struct LazyTable {
        std::once_flag loaded;
        FiveStrokeTable table;
    };
    auto table = std::make_shared<LazyTable>();
    const std::string fileName = (std::filesystem::path(binDir) / "wubi.txt").string();
    return [table, fileName](const std::string& text, int kind) -> std::string {
        // Kind 1 never touches the table file.
        if (kind == 1)
            return PinyinInitials(text);
        if (kind != 2)
            return {};
        std::call_once(table->loaded, [&] { table->table = FiveStrokeTable::Load(fileName); });
        return table->table.Initials(text);
    };
}

} // namespace vx::host
