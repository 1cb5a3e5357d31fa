/*
 * Reads the database's schema version as major.minor[.build] and compares it with a given version,
 * so callers can pick the SQL statement number written for the older or the newer schema.
 * DatabaseVersionText supplies the text, ParseVersion turns it into a TDBVersion, and
 * CompareDBVersion orders the two field by field.
 */
#include "services/TVersionUtils.h"

#include "data/TCoreDM.h"
#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "text/Format.h"
#include "text/Utf8.h"

#include <cctype>
#include <charconv>

namespace vx {

namespace {

// Databases that compare below this version get the old statement number from ChooseSQLNumber;
// this one and anything newer get the new number.
constexpr const char* SchemaChangeVersion = "2.19.6";

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

[[noreturn]] void RefuseVersion(const std::string& text) {
    throw VxError(vx::Format("无效的版本号(%s)！", {text}));
}

/// The number written by the digits in [first, last); refuses what does not fit an int.
int DigitsValue(const std::string& text, std::size_t first, std::size_t last) {
    int value = 0;
    // A value beyond int (for example 99999999999), an empty range or a stray character either
    // fails from_chars or leaves end short of last, and each case refuses the text.
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + last, value);
    if (error != std::errc() || end != text.data() + last)
        RefuseVersion(text);
    return value;
}

std::size_t DigitsEnd(const std::string& text, std::size_t from) {
    while (from < text.size() && IsDigit(text[from]))
        ++from;
    return from;
}

/// The first dot with a digit on both sides, or npos.
std::size_t FindVersionDot(const std::string& text) {
    for (std::size_t at = text.find('.'); at != std::string::npos; at = text.find('.', at + 1)) {
        if (at > 0 && at + 1 < text.size() && IsDigit(text[at - 1]) && IsDigit(text[at + 1]))
            return at;
    }
    return std::string::npos;
}

} // namespace

TDBVersion TVersionUtils::ParseVersion(const std::string& text) {
    const std::size_t dot = FindVersionDot(text);
    if (dot == std::string::npos)
        RefuseVersion(text);
    // Walks back over the major digits. In "v10.2b" the dot is at 3, so majorStart stops at 1,
    // giving major 10, minor 2 and build 0.
    std::size_t majorStart = dot;
    while (majorStart > 0 && IsDigit(text[majorStart - 1]))
        --majorStart;
    const std::size_t minorEnd = DigitsEnd(text, dot + 1);
    TDBVersion version;
    version.major = DigitsValue(text, majorStart, dot);
    version.minor = DigitsValue(text, dot + 1, minorEnd);
    // A build is read only when digits follow a second dot, so "2.19." keeps build 0.
    if (minorEnd < text.size() && text[minorEnd] == '.') {
        const std::size_t buildEnd = DigitsEnd(text, minorEnd + 1);
        if (buildEnd > minorEnd + 1)
            version.build = DigitsValue(text, minorEnd + 1, buildEnd);
    }
    return version;
}

std::string TVersionUtils::DatabaseVersionText() {
    // The host's value wins, and the database function is asked only when that value is blank
    // after trimming.
    std::string version = vx::Trim(AppBridge().GetHostValue("DBVer"));
    if (version.empty())
        CoreDM().LookupValue("select dbo.Get_SYS_DBVer()", "", version, "", false);
    return version;
}

int TVersionUtils::CompareDBVersion(const std::string& version) {
    const TDBVersion database = ParseVersion(DatabaseVersionText());
    const TDBVersion given = ParseVersion(version);
    if (database > given)
        return 1;
    return database < given ? -1 : 0;
}

int TVersionUtils::ChooseSQLNumber(int oldNumber, int newNumber) {
    return CompareDBVersion(SchemaChangeVersion) < 0 ? oldNumber : newNumber;
}

} // namespace vx
