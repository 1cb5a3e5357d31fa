/*
 * Loads the host settings by starting from the built-in defaults, making sure the home folder
 * exists and then overlaying "Key=Value" lines from vxhost.conf. When the file is missing, a
 * commented copy of the defaults is written and the defaults are used unchanged. The typed getters
 * all go through Find, so a missing key reads as an empty string, which becomes 0, 0.0 or false.
 */
#include "app/HostSettings.h"

#include "text/PrivateFiles.h"
#include "text/Utf8.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vx::host {

namespace fs = std::filesystem;

// A function-local static, built once on first call and shared by Load and WriteDefaultFile.
const std::map<std::string, std::string>& HostSettings::Defaults() {
    static const std::map<std::string, std::string> defaults = {
        {"HostName", "Vantorix"},
        {"HostVersion", "1.6"},
        {"LibraryVersion", "3.0"},
        {"Title", "Vantorix 医院信息系统"},
        {"UserId", "1"},
        {"LoginCode", "admin"},
        {"UserName", "系统管理员"},
        {"WindowMode", "1"},
        {"ShowBorder", "1"},
        {"UIStyle", "1"},
        {"ColorScheme", "0"},
        {"UseColorScheme", "0"},
        {"ImeName", ""},
        {"UseFont", "0"},
        {"FontName", "WenQuanYi Micro Hei"},
        {"FontSize", "9"},
        {"FontStyle", "0"},
        {"ConnectionMode", "1"},
        {"DebugMode", "0"},
        {"MachineName", ""},
        {"MachineAddress", "127.0.0.1"},
        {"MsgBoxAnswer", "0"},
        {"Value.Empid", "1"},
        {"Value.EmpName", "系统管理员"},
        {"Value.EmpNo", "0001"},
    };
    return defaults;
}

// Splits at the first "=", so values may contain "=": "Option.x = a=b" gives key "Option.x" and
// value "a=b".
std::optional<std::pair<std::string, std::string>> SplitAssignment(const std::string& line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    std::string key = Trim(line.substr(0, eq));
    // A line such as "=v" has no key and is rejected.
    if (key.empty())
        return std::nullopt;
    return std::make_pair(std::move(key), Trim(line.substr(eq + 1)));
}

namespace {
// Every default is written behind "#", so the new file changes nothing until a line is
// uncommented; a failed write is not reported.
void WriteDefaultFile(const fs::path& path) {
    std::ofstream out(path);
    out << "# vxhost settings: Key=Value, one per line. Command line: --set Key=Value.\n"
           "# Option.<name>=<value> answers host options, Flag.<name>=1 host flags,\n"
           "# Value.<name>=<value> user values (Empid, EmpName, EmpNo).\n";
    for (const auto& [key, value] : HostSettings::Defaults())
        out << "#" << key << "=" << value << "\n";
}
} // namespace

HostSettings HostSettings::Load(const std::string& homeDir) {
    HostSettings settings;
    settings.m_home = homeDir;
    settings.m_values = Defaults();
    const fs::path file = fs::path(homeDir) / "vxhost.conf";
    try {
        // The home holds the demo database and the logs: a new one is its owner's alone.
        CreatePrivateFolders(homeDir);
    } catch (const std::exception&) {
        // Writing the default file below fails quietly too; the host runs on its defaults.
    }
    // A missing file means the defaults are returned at once, without reading back the file just
    // written.
    if (!fs::exists(file)) {
        WriteDefaultFile(file);
        return settings;
    }
    std::ifstream in(file);
    std::string line;
    // Later lines override earlier ones and the defaults; "#" only marks a comment at the start of
    // a trimmed line.
    while (std::getline(in, line)) {
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        if (auto kv = SplitAssignment(trimmed))
            settings.m_values[kv->first] = kv->second;
    }
    return settings;
}

std::optional<std::string> HostSettings::Find(const std::string& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

std::string HostSettings::Get(const std::string& key) const {
    return Find(key).value_or("");
}

int HostSettings::GetInt(const std::string& key) const {
    // atoi gives 0 for "abc" and 12 for "12x".
    return std::atoi(Get(key).c_str());
}

double HostSettings::GetDouble(const std::string& key) const {
    // from_chars ignores the process locale: "1.59" always reads as 1.59.
    const std::string text = Get(key);
    double value = 0;
    // The parse result is ignored, so unparsable or empty text leaves the value at 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool HostSettings::GetBool(const std::string& key) const {
    // Case-insensitive: "TRUE" and "-1" count as true, while "2" and "on" are false.
    const std::string v = AsciiLower(Get(key));
    return v == "1" || v == "true" || v == "yes" || v == "-1";
}

} // namespace vx::host
