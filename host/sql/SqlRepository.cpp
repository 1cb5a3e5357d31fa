/*
 * Parses the statement repository text into numbered SQL blocks and answers lookups by number and
 * backend. Parse walks the lines, and each "-- @" marker closes the block before it and opens a
 * new one, either common or tied to one dialect. Common texts and dialect variants live in two
 * maps, so one number can have both, and Find prefers the variant. Load reads a file into Parse,
 * and FindFile picks the installed copy before the source tree's.
 */
#include "sql/SqlRepository.h"

#include "errors/VxError.h"
#include "text/Utf8.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#ifndef VX_SOURCE_DIR
// With no source directory defined, the second candidate becomes the relative path
// host/sql/repository.sql, resolved against the current directory.
#define VX_SOURCE_DIR ""
#endif

namespace vx::host {

namespace {

constexpr std::string_view MarkerPrefix = "-- @";

struct Marker {
    int number = 0;
    std::optional<db::SqlDialect> dialect;
};

std::string Where(const std::string& origin, int lineNumber) {
    return (origin.empty() ? std::string("SQL脚本库") : origin) + " 第 " +
           std::to_string(lineNumber) + " 行";
}

// With no space or tab, the whole text is the first word.
std::string_view FirstWord(std::string_view text) {
    const std::size_t end = text.find_first_of(" \t");
    return text.substr(0, end);
}

// Only these two words name a backend, compared without case; any other word after the number is
// description and leaves the block common.
std::optional<db::SqlDialect> DialectNamed(std::string_view word) {
    if (SameTextIgnoringCase(word, "sqlite"))
        return db::SqlDialect::Sqlite;
    if (SameTextIgnoringCase(word, "postgresql"))
        return db::SqlDialect::Postgres;
    return std::nullopt;
}

// The number must be the whole first word after "-- @" and positive: "-- @12a", "-- @0" and "-- @
// 12" (empty first word) all throw, as does a number too large for int.
Marker ParseMarker(std::string_view line, const std::string& where) {
    std::string_view rest = line.substr(MarkerPrefix.size());
    const std::string_view digits = FirstWord(rest);
    Marker marker;
    const auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), marker.number);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        marker.number <= 0)
        throw VxError(where + ": SQL编号无效: " + std::string(line));
    rest.remove_prefix(digits.size());
    marker.dialect = DialectNamed(FirstWord(Trim(rest)));
    return marker;
}

bool IsBlankLine(std::string_view line) {
    return Trim(line).empty();
}

/// The block's lines without the blank lines around them, joined by "\n".
std::string JoinBlock(const std::vector<std::string_view>& lines) {
    // Only leading and trailing blank lines are dropped; blank lines inside the statement stay,
    // and each line loses a trailing carriage return.
    std::size_t first = 0;
    std::size_t last = lines.size();
    while (first < last && IsBlankLine(lines[first]))
        ++first;
    while (last > first && IsBlankLine(lines[last - 1]))
        --last;
    std::string text;
    for (std::size_t i = first; i < last; ++i) {
        if (i > first)
            text += '\n';
        std::string_view line = lines[i];
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        text += line;
    }
    return text;
}

// A final newline does not add an empty last line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace

std::string MissingStatementText(int number) {
    return "脚本[" + std::to_string(number) + "]不存在";
}

SqlRepository SqlRepository::Parse(std::string_view text, const std::string& origin) {
    SqlRepository repository;
    const std::vector<std::string_view> lines = SplitLines(text);
    std::optional<Marker> current;
    int currentLine = 0;
    std::vector<std::string_view> body;

    // Closes the open block: an empty body throws, and so does a second block with the same
    // number, for the same dialect or for common.
    auto finish = [&]() {
        if (!current)
            return;
        std::string block = JoinBlock(body);
        const std::string where = Where(origin, currentLine);
        if (block.empty())
            throw VxError(where + ": SQL编号 " + std::to_string(current->number) + " 没有语句");
        const bool added =
            current->dialect
                ? repository.m_variants
                      .emplace(std::pair(current->number, *current->dialect), std::move(block))
                      .second
                : repository.m_common.emplace(current->number, std::move(block)).second;
        if (!added)
            throw VxError(where + ": SQL编号 " + std::to_string(current->number) + " 重复定义");
    };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].substr(0, MarkerPrefix.size()) == MarkerPrefix) {
            finish();
            // Marker lines are reported 1-based in errors.
            currentLine = static_cast<int>(i) + 1;
            current = ParseMarker(lines[i], Where(origin, currentLine));
            body.clear();
        } else if (current) {
            body.push_back(lines[i]);
        }
    }
    finish();
    return repository;
}

SqlRepository SqlRepository::Load(const std::string& path) {
    // The file is read in binary so bytes are unchanged; the carriage returns of CRLF lines are
    // removed in JoinBlock.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw VxError("无法读取SQL脚本库文件: " + path);
    std::ostringstream content;
    content << in.rdbuf();
    return Parse(content.str(), path);
}

std::string SqlRepository::FindFile(const std::string& binDir) {
    namespace fs = std::filesystem;
    // The error_code form keeps filesystem errors from throwing; such a candidate is simply passed
    // over.
    std::error_code ec;
    for (const fs::path& candidate :
         {fs::path(binDir) / "sql" / "repository.sql",
          fs::path(VX_SOURCE_DIR) / "host" / "sql" / "repository.sql"}) {
        if (!candidate.empty() && fs::is_regular_file(candidate, ec))
            return candidate.string();
    }
    return {};
}

std::optional<std::string> SqlRepository::Find(int number, db::SqlDialect dialect) const {
    if (auto it = m_variants.find({number, dialect}); it != m_variants.end())
        return it->second;
    if (auto it = m_common.find(number); it != m_common.end())
        return it->second;
    return std::nullopt;
}

std::string SqlRepository::Text(int number, db::SqlDialect dialect) const {
    return Find(number, dialect).value_or(MissingStatementText(number));
}

std::vector<int> SqlRepository::Numbers() const {
    // A set merges numbers present both as common and as variants and yields them ascending.
    std::set<int> numbers;
    for (const auto& [number, text] : m_common)
        numbers.insert(number);
    for (const auto& [key, text] : m_variants)
        numbers.insert(key.first);
    return {numbers.begin(), numbers.end()};
}

} // namespace vx::host
