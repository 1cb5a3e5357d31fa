#pragma once
// The demo driver's settings: the interface parameters of the institution it serves, read
// back through the host from the insurance module (command 100002 of the component
// "Vx.Insurance"), as every driver reads the parameters it needs.
//
//   "演示接口" / "失败命令"   "100407:中心网络中断;100210:读卡失败" makes those commands
//                             answer 3 with the text (separators ";" or "；", ":" or "：").
//   "演示接口" / "应答丢失"   "100407;100613": the centre does those commands fully, then the
//                             answer is lost on its way (result 4, the request unchanged).
//   "演示接口" / "中心数据库" where the centre keeps its data (DemoState.h): empty for the
//                             default, else a SQLite file or a PostgreSQL schema name.
#include "hostapi/Interfaces.h"

#include <map>
#include <optional>
#include <string>

namespace vx::demo {

class DemoSettings {
public:
    static constexpr const char* Category = "演示接口";
    static constexpr const char* FailureName = "失败命令";
    static constexpr const char* CentreName = "中心数据库";
    static constexpr const char* LostAnswerName = "应答丢失";

    DemoSettings() = default;
    /// Throws VxError when the module cannot be reached or answers 3.
    static DemoSettings Read(hostapi::IVxApplication& host, int institution);
    /// From a 100002 answer ("/Root/IAJ1/Ie" rows); throws VxError for text that is not XML.
    static DemoSettings FromAnswer(const std::string& xml);

    /// The value of (category, name), letter case ignored; empty when missing.
    std::string Value(const std::string& category, const std::string& name) const;
    /// The text a command is set to fail with, if it is.
    std::optional<std::string> FailureFor(int code) const;
    /// Whether the answer of a command is set to be lost.
    bool LosesAnswerOf(int code) const { return m_lostAnswers.contains(code); }

private:
    std::map<std::string, std::string> m_values; ///< key: lower-case "category\x1fname"
    std::map<int, std::string> m_failures;
    std::map<int, std::string> m_lostAnswers; ///< the texts are not used
};

/// "100407:中心网络中断;100210:读卡失败" as code to text; entries without a number are skipped.
std::map<int, std::string> ParseFailures(const std::string& setting);

} // namespace vx::demo
