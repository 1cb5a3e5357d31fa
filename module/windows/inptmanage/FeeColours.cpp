/*
 * Reads and writes the fee list's background colours in a workstation INI file, and chooses a fee
 * row's font and background. IniLines loads the file as lines, remembering its byte-order mark and
 * line ends. It finds a key only inside its section, without regard to case, and replaces or
 * inserts single lines so the rest of the file survives; Save replaces the file through a
 * temporary copy. The Keys table pairs each INI key with a FeeColours member, so reading and
 * writing loop over the same four entries. ParseNumber and ColourOf turn stored numbers into
 * $00BBGGRR values, with the window colour number as the empty FeeColour. ToQColor and FromQColor
 * convert between that layout and QColor.
 */
#include "windows/inptmanage/FeeColours.h"

#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "text/Utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace vx::inptmanage {

namespace {

/// The system colour number of the window background.
constexpr std::uint32_t WindowColourNumber = 0x80000005;

struct KeyOf {
    const char* key;
    // A pointer to member lets one loop read or write any of the four colours.
    FeeColour FeeColours::*colour;
};

const KeyOf Keys[] = {
    {ClassAKey, &FeeColours::classA},
    {ClassBKey, &FeeColours::classB},
    {ClassCKey, &FeeColours::classC},
    {OutOfCatalogueKey, &FeeColours::outOfCatalogue},
};

/// An INI file as lines, so that writing a few keys keeps everything else as it was.
/// Sections and keys compare without regard to ASCII case, as INI files always have.
class IniLines {
public:
    explicit IniLines(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened leaves no lines, so reading gives every default and writing
        // creates a file with only the colour section.
        if (!in)
            return;
        std::stringstream all;
        all << in.rdbuf();
        std::string text = all.str();
        // The mark is stripped so the first line can match a section header, and Save writes it
        // back.
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            m_bom = true;
            text.erase(0, 3);
        }
        // A single CRLF anywhere makes Save write every line with CRLF.
        m_crlf = text.find("\r\n") != std::string::npos;
        std::size_t start = 0;
        // The loop stops at the end of the text, so a final newline adds no empty line: "a\n"
        // gives one line and "a\n\n" gives "a" and "".
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_lines.push_back(std::move(line));
            start = end + 1;
        }
    }

    /// The value of `key` in `section`, if the file has one.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const {
        const int line = Find(section, key);
        if (line < 0)
            return std::nullopt;
        const std::string& text = m_lines[std::size_t(line)];
        // The value is the trimmed text after the first '='.
        return Trim(std::string_view(text).substr(text.find('=') + 1));
    }

    void SetValue(std::string_view section, std::string_view key, const std::string& value) {
        std::string line = std::string(key) + "=" + value;
        // An existing key is replaced where it stands, written with the caller's spelling of the
        // key.
        if (const int at = Find(section, key); at >= 0) {
            m_lines[std::size_t(at)] = std::move(line);
            return;
        }
        int header = SectionLine(section);
        if (header < 0) {
            // A missing section is appended at the end, after one blank line unless the file is
            // empty or already ends in a blank line.
            if (!m_lines.empty() && !Trim(m_lines.back()).empty())
                m_lines.emplace_back();
            m_lines.push_back("[" + std::string(section) + "]");
            m_lines.push_back(std::move(line));
            return;
        }
        // After the section's last key, before the blank lines that part it from the next one.
        int last = header;
        // Example: lines "[S]", "a=1", "", "[T]" give last = 1, so the key goes in at index 2,
        // before the blank line.
        for (int i = header + 1; i < int(m_lines.size()) && !IsSection(m_lines[std::size_t(i)]);
             ++i)
            if (!Trim(m_lines[std::size_t(i)]).empty())
                last = i;
        m_lines.insert(m_lines.begin() + last + 1, std::move(line));
    }

    void Save(const std::string& path) const {
        const char* newline = m_crlf ? "\r\n" : "\n";
        std::string text = m_bom ? "\xEF\xBB\xBF" : "";
        for (const std::string& line : m_lines)
            text += line + newline;
        // A half-written file would lose every colour: the old one is replaced only when the
        // new one is complete.
        const std::string temporary = path + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << text;
            out.flush();
            // Checked after flush, so both a failed open and a failed write throw before the old
            // file is touched.
            if (!out)
                throw VxError("无法写入文件：" + path);
        }
        if (std::rename(temporary.c_str(), path.c_str()) != 0) {
            // When the rename fails the temporary copy is removed and the old file stays as it
            // was.
            std::remove(temporary.c_str());
            throw VxError("无法写入文件：" + path);
        }
    }

private:
    static bool IsSection(const std::string& line) {
        const std::string_view text = TrimView(line);
        return text.size() >= 2 && text.front() == '[' && text.back() == ']';
    }
    static bool IsSectionNamed(const std::string& line, std::string_view section) {
        if (!IsSection(line))
            return false;
        const std::string_view text = TrimView(line);
        // The name between the brackets is trimmed, so "[ name ]" matches "name".
        return SameTextIgnoringCase(TrimView(text.substr(1, text.size() - 2)), section);
    }

    int SectionLine(std::string_view section) const {
        // Only the first section with the name counts, and a later duplicate section is never read
        // or written.
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            if (IsSectionNamed(m_lines[i], section))
                return int(i);
        return -1;
    }

    int Find(std::string_view section, std::string_view key) const {
        const int header = SectionLine(section);
        if (header < 0)
            return -1;
        for (std::size_t i = std::size_t(header) + 1; i < m_lines.size(); ++i) {
            const std::string& line = m_lines[i];
            if (IsSection(line))
                break;
            const std::size_t equals = line.find('=');
            // Lines without '=' (blanks, comments) are passed over, and the search ends at the
            // next section header.
            if (equals != std::string::npos &&
                SameTextIgnoringCase(TrimView(std::string_view(line).substr(0, equals)), key))
                return int(i);
        }
        return -1;
    }

    std::vector<std::string> m_lines;
    bool m_bom = false;
    bool m_crlf = false;
};

/// A stored colour number: decimal (negative for system colours) or "$" / "0x" hexadecimal.
std::optional<std::uint32_t> ParseNumber(const std::string& text) {
    // Example: "$FF" and "0xFF" give 255, and "-2147483643" gives 0x80000005, the window colour.
    // "0x" alone is not taken as hexadecimal, so it fails as decimal.
    if (text.empty())
        return std::nullopt;
    std::string digits = text;
    int base = 10;
    if (digits[0] == '$') {
        digits.erase(0, 1);
        base = 16;
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.erase(0, 2);
        base = 16;
    }
    if (digits.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(digits.c_str(), &end, base);
    // Negative values down to INT32_MIN and positive values up to UINT32_MAX are both accepted, so
    // the window colour reads back whether it is written signed or unsigned.
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > UINT32_MAX)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

/// The colour of a stored value, or nothing when it is not one this window can show.
std::optional<FeeColour> ColourOf(const std::string& text) {
    const std::optional<std::uint32_t> number = ParseNumber(text);
    if (!number)
        return std::nullopt;
    if (*number == WindowColourNumber)
        return FeeColour{};
    // Any other number above 0xFFFFFF is not a plain colour, so the key keeps its default.
    if (*number > 0xFFFFFF)
        return std::nullopt;
    return FeeColour{*number};
}

std::string NumberText(const FeeColour& colour) {
    // Written as a signed 32-bit decimal: the window colour becomes -2147483643 and 0xF0CAA6
    // becomes 15780518.
    return std::to_string(static_cast<std::int32_t>(colour.value_or(WindowColourNumber)));
}

} // namespace

std::string FeeColoursPath() {
    // The folder and the file name are joined with no separator in between.
    return AppBridge().GetPathInfo().ConfigPath + FeeColoursFileName;
}

FeeColours ReadFeeColours(const std::string& path) {
    const IniLines file(path);
    FeeColours colours;
    for (const KeyOf& k : Keys) {
        const std::optional<std::string> text = file.Value(FeeColoursSection, k.key);
        if (!text)
            continue;
        // A key that is present but unreadable keeps the member's default.
        if (const std::optional<FeeColour> colour = ColourOf(*text))
            colours.*k.colour = *colour;
    }
    return colours;
}

void WriteFeeColours(const std::string& path, const FeeColours& colours) {
    // The file is read again just before writing, so other content survives, and all four keys are
    // written, defaults included.
    IniLines file(path);
    for (const KeyOf& k : Keys)
        file.SetValue(FeeColoursSection, k.key, NumberText(colours.*k.colour));
    file.Save(path);
}

QColor ToQColor(const FeeColour& colour, const QColor& window) {
    if (!colour)
        return window;
    const std::uint32_t n = *colour;
    // Red is the low byte: 0xF0CAA6 gives red 0xA6, green 0xCA, blue 0xF0.
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

FeeColour FromQColor(const QColor& colour) {
    if (!colour.isValid())
        return std::nullopt;
    // The inverse of ToQColor; alpha is dropped.
    return std::uint32_t(colour.red()) | std::uint32_t(colour.green()) << 8 |
           std::uint32_t(colour.blue()) << 16;
}

FeeRowLook LookOf(bool ownPay, std::string_view payKindText, std::string_view repayText,
                  const Variant& bookedAmount) {
    FeeRowLook look;
    // Red text only when the scaled currency value is exactly zero.
    look.font = bookedAmount.AsCurrency().Scaled() == 0 ? QColor(Qt::red) : QColor(Qt::black);
    if (ownPay)
        return look;
    // The pay-kind text wins whenever it is not empty. Matching is by substring, tried in the
    // order A, B, C, so a text naming two classes gets the earlier one.
    const std::string_view kind = payKindText.empty() ? repayText : payKindText;
    if (kind.find(ClassAKey) != std::string_view::npos)
        look.background = FeeBackground::ClassA;
    else if (kind.find(ClassBKey) != std::string_view::npos)
        look.background = FeeBackground::ClassB;
    else if (kind.find(ClassCKey) != std::string_view::npos)
        look.background = FeeBackground::ClassC;
    else
        look.background = FeeBackground::OutOfCatalogue;
    return look;
}

QColor BackgroundColour(const FeeColours& colours, FeeBackground background, const QColor& window) {
    switch (background) {
    case FeeBackground::ClassA:
        return ToQColor(colours.classA, window);
    case FeeBackground::ClassB:
        return ToQColor(colours.classB, window);
    case FeeBackground::ClassC:
        return ToQColor(colours.classC, window);
    case FeeBackground::OutOfCatalogue:
        return ToQColor(colours.outOfCatalogue, window);
    case FeeBackground::Window:
        break;
    }
    // Window, or any value outside the cases, gives the window colour.
    return window;
}

} // namespace vx::inptmanage
