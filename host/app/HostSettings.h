#pragma once
// The host's settings: a "Key=Value" file in its home folder, overridden by --set on the
// command line. Missing keys take the defaults of a demo workstation.
#include <map>
#include <optional>
#include <string>

namespace vx::host {

class HostSettings {
public:
    /// Reads `<home>/vxhost.conf`, writing a commented default file when there is none.
    static HostSettings Load(const std::string& homeDir);

    void Override(const std::string& key, const std::string& value) { m_values[key] = value; }
    std::string Get(const std::string& key) const;
    std::optional<std::string> Find(const std::string& key) const;
    int GetInt(const std::string& key) const;
    double GetDouble(const std::string& key) const;
    bool GetBool(const std::string& key) const;
    const std::string& HomeDir() const { return m_home; }

    static const std::map<std::string, std::string>& Defaults();

private:
    std::string m_home;
    std::map<std::string, std::string> m_values;
};

/// Splits "Key=Value" at the first "="; nullopt when there is no key.
std::optional<std::pair<std::string, std::string>> SplitAssignment(const std::string& line);

} // namespace vx::host
