/*
 * Builds the demo driver's settings from the XML answer to the interface-parameters command, which
 * it fetches from the insurance module through the host. Read obtains that answer and passes it to
 * FromAnswer. FromAnswer files each Ie row's IAJ05 value under a case-folded key made from its
 * IAJ03 category and IAJ04 name. It then parses the failure list and the lost-answer list once, so
 * FailureFor and LosesAnswerOf only look codes up. Value finds entries by building its key the
 * same way as Key.
 */
#include "DemoSettings.h"

#include "com/ComPtr.h"
#include "commands/InsuranceCommands.h"
#include "errors/VxError.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <vector>

namespace vx::demo {

namespace {

// Category and name are joined by the 0x1f unit separator, so category "ab" with name "c" and
// category "a" with name "bc" give different keys.
std::string Key(const std::string& category, const std::string& name) {
    std::string key = category + '\x1f' + name;
    // Only ASCII capitals are lowered, so non-ASCII letters must match exactly.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return key;
}

/// Splits at any of the separators (ASCII or full-width).
std::vector<std::string> Split(const std::string& text,
                               std::initializer_list<std::string> separators) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Each pass cuts at the earliest separator found after start: "1;2；3" gives "1", "2", "3", and
    // empty text gives one empty part.
    for (;;) {
        std::size_t found = std::string::npos, length = 0;
        for (const std::string& separator : separators) {
            const std::size_t at = text.find(separator, start);
            if (at < found)
                found = at, length = separator.size();
        }
        // When no separator is left, npos as the count takes the rest of the text.
        parts.push_back(text.substr(start, found == std::string::npos ? found : found - start));
        if (found == std::string::npos)
            return parts;
        // The separator's byte size is skipped, so a multi-byte full-width separator is passed
        // over whole.
        start = found + length;
    }
}

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

std::map<int, std::string> ParseFailures(const std::string& setting) {
    std::map<int, std::string> failures;
    for (const std::string& entry : Split(setting, {";", "；"})) {
        // The text may hold colons itself: only the first one ends the code.
        const std::size_t ascii = entry.find(':'), wide = entry.find("：");
        // Both finds give npos when the entry has no colon, so the whole entry is then taken as
        // the code.
        const std::size_t colon = std::min(ascii, wide);
        const std::string code = Trim(entry.substr(0, colon));
        int value = 0;
        const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), value);
        // An entry is skipped when its code is empty, is not entirely a decimal int, or overflows
        // int: "abc:text" and "12x" are both dropped.
        if (code.empty() || error != std::errc() || end != code.data() + code.size())
            continue;
        // This is the colon's byte length: 1 for ':' and 3 for the full-width one.
        const std::size_t skip = colon == std::string::npos ? 0 : colon == ascii ? 1 : 3;
        const std::string text =
            colon == std::string::npos ? std::string() : Trim(entry.substr(colon + skip));
        // A repeated code overwrites the earlier entry, and a code with no text gets a default
        // message that names it: "100210" alone maps to that message with (100210).
        failures[value] = text.empty() ? "演示接口设置为失败的命令(" + code + ")" : text;
    }
    return failures;
}

DemoSettings DemoSettings::FromAnswer(const std::string& xml) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(xml.c_str());
    if (!parsed)
        throw VxError("接口参数应答不是有效的XML: " + std::string(parsed.description()));
    DemoSettings settings;
    // An attribute that is missing reads as an empty string, and when two rows give the same key
    // the last row wins.
    for (const pugi::xml_node row : document.child("Root").child("IAJ1").children("Ie"))
        settings.m_values[Key(row.attribute("IAJ03").value(), row.attribute("IAJ04").value())] =
            row.attribute("IAJ05").value();
    // Both lists are parsed only after every row is stored, because they are read back through
    // Value.
    settings.m_failures = ParseFailures(settings.Value(Category, FailureName));
    // Codes only, in the same list format.
    settings.m_lostAnswers = ParseFailures(settings.Value(Category, LostAnswerName));
    return settings;
}

DemoSettings DemoSettings::Read(hostapi::IVxApplication& host, int institution) {
    ComPtr<IUnknown> object;
    std::string error;
    host.GetExtensionModule("Vx.Insurance", error, object.Put());
    // The host returns the module as IUnknown, which is queried for IVXExtention; a null or
    // unsupported object throws with the host's error text.
    ComPtr<hostapi::IVXExtention> module = object.As<hostapi::IVXExtention>();
    if (!module)
        throw VxError("演示接口无法连接医保模块(Vx.Insurance): " + error);
    std::string xml;
    int result = hostapi::ExecResult::Failed;
    // A failing call and a result other than Done are treated alike, and both throw with the
    // module's LastError text.
    if (Failed(module->Execute(core::CodeOf(core::InsuranceCommand::InterfaceParams), institution,
                               xml, result)) ||
        result != hostapi::ExecResult::Done) {
        std::string reason;
        module->LastError(reason);
        throw VxError("演示接口读取保险机构(" + std::to_string(institution) +
                      ")的接口参数失败: " + reason);
    }
    return FromAnswer(xml);
}

std::string DemoSettings::Value(const std::string& category, const std::string& name) const {
    const auto found = m_values.find(Key(category, name));
    return found == m_values.end() ? std::string() : found->second;
}

std::optional<std::string> DemoSettings::FailureFor(int code) const {
    const auto found = m_failures.find(code);
    if (found == m_failures.end())
        return std::nullopt;
    return found->second;
}

} // namespace vx::demo
