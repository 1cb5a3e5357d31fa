/*
 * Checks an insurance driver library against what the module expects. Every driver call runs in a
 * forked child, so a hang, crash or exit inside the driver becomes a report line instead of taking
 * the checker down. Checker::Run goes in a fixed order: exports, then creation, then the 100004
 * self-query, then each CheckedCommands entry with the probe requests plus its sample. A failure
 * in the first two steps stops the rest. Children send back Probe records flattened by Encode into
 * length-prefixed fields, and the parent rebuilds them with Decode and DecodeProbe into one
 * DriverCheckReport whose Failure lines decide the result.
 */
#include "app/DriverCheck.h"

#include "app/ComponentLoader.h"
#include "com/ComPtr.h"
#include "commands/InsuranceCommands.h"
#include "text/Format.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vx::host {

namespace {

using core::CodeOf;
using core::InsuranceCommand;

// One row of the command table. A row without answer sections gets only the generic checks of
// CheckAnswer, and rowAttribute is looked at only when the first section is set.
struct CheckedCommand {
    InsuranceCommand command;
    const char* caption;
    /// Sections the module reads from an answer of 1.
    std::array<const char*, 2> answerSections{};
    /// An attribute the first row of the first answer section must carry on 1; or null.
    const char* rowAttribute = nullptr;
    /// A well-formed request that only reads at the centre, tried after the probes; or null.
    const char* sample = nullptr;
};

// The transaction commands are optional like every other: a driver whose 100004 denies them
// answers 0 and passes. The samples ask about a request id and a day no centre has.
constexpr const char* TransactionSample =
    "<Root><TransInfo><Ie RecordID=\"1\" RequestId=\"00000000000000000000000000000000\" "
    "Command=\"100407\" VAC01=\"\" IAS12=\"\"/></TransInfo></Root>";
constexpr const char* DaySample =
    "<Root><ReconInfo><Ie RecordID=\"1\" Date=\"2000-01-01\"/></ReconInfo></Root>";

// Commands are checked and reported in this order. Rows with two sections need both present on
// result 1. The two transaction rows also require State on the first Ie row, and three rows add a
// read-only sample request.
constexpr CheckedCommand CheckedCommands[] = {
    {InsuranceCommand::DriverCheck, "驱动自检"},
    {InsuranceCommand::ReportItem, "上报医院项目"},
    {InsuranceCommand::UndoReportItem, "撤销上报医院项目"},
    {InsuranceCommand::DownloadCatalogue, "下载中心收费目录"},
    {InsuranceCommand::UploadMatching, "上传匹配信息"},
    {InsuranceCommand::UndoUploadMatching, "撤销上传匹配信息"},
    {InsuranceCommand::QueryMatching, "查询中心匹配信息"},
    {InsuranceCommand::DownloadDiseases, "下载中心疾病目录"},
    {InsuranceCommand::DownloadDictionaries, "下载基础字典"},
    {InsuranceCommand::ReadCard, "读卡", {"/Root/PersonInfo", "/Root/IAR1"}},
    {InsuranceCommand::SearchCatalogue, "查询中心目录"},
    {InsuranceCommand::OutpatientRegister, "门诊挂号", {"/Root/IAR1", "/Root/PayInfo"}},
    {InsuranceCommand::OutpatientCancelRegistration, "取消门诊挂号"},
    {InsuranceCommand::OutpatientSettle, "门诊结算", {"/Root/PayInfo", "/Root/IAR1"}},
    {InsuranceCommand::OutpatientRefund, "门诊退费", {"/Root/PayInfo"}},
    {InsuranceCommand::OutpatientSettled, "门诊结算本地保存通知"},
    {InsuranceCommand::OutpatientUnsubmitted, "处理未提交的收退费记录"},
    {InsuranceCommand::InpatientRegister, "住院登记"},
    {InsuranceCommand::InpatientCancelRegistration, "取消住院登记"},
    {InsuranceCommand::UploadFees, "上传住院费用"},
    {InsuranceCommand::ToSelfPaying, "转自费"},
    {InsuranceCommand::PreCheckout, "住院预算", {"/Root/FieldDefs"}},
    {InsuranceCommand::UploadFeesAgain, "住院费用重传"},
    {InsuranceCommand::DownloadCentreFees, "下载中心费用明细", {"/Root/FeeItems/FieldDefs"}},
    {InsuranceCommand::DeleteCentreFees, "删除中心费用明细"},
    {InsuranceCommand::ClearCentreFees, "清除中心费用明细"},
    {InsuranceCommand::UploadOrders, "上传医嘱"},
    {InsuranceCommand::UploadMedicalRecord, "上传病案首页"},
    {InsuranceCommand::InpatientSettle, "出院结算", {"/Root/PayInfo"}},
    {InsuranceCommand::InpatientRefund, "取消出院结算"},
    {InsuranceCommand::UploadInpatientInfo, "上传住院信息"},
    {InsuranceCommand::ListMethods, "扩展菜单列表", {"/Root/MethodList"}},
    {InsuranceCommand::RunMethod, "执行扩展菜单"},
    {InsuranceCommand::UndoMedicalRecord, "撤销病案首页上传"},
    {InsuranceCommand::QueryTransaction,
     "查询中心交易",
     {"/Root/TransInfo"},
     "State",
     TransactionSample},
    {InsuranceCommand::ReverseTransaction, "冲正中心交易", {"/Root/TransInfo"}, "State"},
    {InsuranceCommand::DailyTotals, "中心当日汇总", {"/Root/Totals"}, nullptr, DaySample},
    {InsuranceCommand::DailyDetails, "中心当日明细", {"/Root/Details"}, nullptr, DaySample},
};

/// The requests every command must survive; the first is also the one its answer to 100004
/// is compared with.
struct ProbeRequest {
    const char* caption;
    const char* text;
};
// An empty document, an empty text and a cut-off tag. Every command gets all three, whether or not
// it implements anything, and a hang or crash on any of them is a failure.
constexpr ProbeRequest ProbeRequests[] = {
    {"空文档请求", "<Root/>"},
    {"空请求", ""},
    {"格式错误的请求", "<Root><Ie RecordID="},
};

// --- Child-to-parent encoding: fields as "length\n" + bytes. -----------------------------------
std::string Encode(const std::vector<std::string>& fields) {
    // Each field is written as its decimal length, a newline, then its bytes, so a field may hold
    // newlines or another encoding: {"ab", ""} gives "2\nab0\n".
    std::string out;
    for (const std::string& field : fields)
        out += std::to_string(field.size()) + "\n" + field;
    return out;
}

// Reads the length up to the next newline, then takes that many bytes. "2\nab0\n" gives "ab" (next
// read at 4), then "" (next read at 6). Text with no further newline ends the list.
std::vector<std::string> Decode(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break;
        const std::size_t length = std::stoul(text.substr(at, end - at));
        fields.push_back(text.substr(end + 1, length));
        at = end + 1 + length;
    }
    return fields;
}

/// A 100004 answer: the result and IsImplement ("(无)" when missing, "(非XML)" when the text
/// is not XML).
struct ImplementsAnswer {
    int result = -1;
    std::string value;
};

// The request goes in through the same string that is parsed afterwards as the driver's answer.
// Execute's HRESULT is ignored here; only the result number and the IsImplement attribute are
// kept.
ImplementsAnswer AskImplements(hostapi::IVXExtention& driver, int code, int institution) {
    std::string text = "<Root><Param NamingServices=\"" + std::to_string(code) + "\"/></Root>";
    ImplementsAnswer answer;
    driver.Execute(CodeOf(InsuranceCommand::IsImplemented), institution, text, answer.result);
    pugi::xml_document document;
    if (!document.load_string(text.c_str())) {
        answer.value = "(非XML)";
        return answer;
    }
    const pugi::xml_attribute value =
        document.child("Root").child("Param").attribute("IsImplement");
    answer.value = value ? value.value() : "(无)";
    return answer;
}

/// What one call of a command did, as the child saw it.
struct Probe {
    bool loaded = false;
    std::string loadError;
    ImplementsAnswer before;
    HRESULT hr = S_OK;
    int result = -1;
    std::string text;
    std::string lastError;
    ImplementsAnswer after;
};

// Ten fields in a fixed order. DecodeProbe reads them back by position, so both must change
// together. HRESULT and results travel as decimal text.
std::string EncodeProbe(const Probe& p) {
    return Encode({p.loaded ? "1" : "0", p.loadError, std::to_string(p.before.result),
                   p.before.value, std::to_string(p.hr), std::to_string(p.result), p.text,
                   p.lastError, std::to_string(p.after.result), p.after.value});
}

Probe DecodeProbe(const std::string& text) {
    const std::vector<std::string> f = Decode(text);
    Probe p;
    // Any other field count yields a probe with loaded false. Callers then report a creation
    // failure with this reason.
    if (f.size() != 10) {
        p.loadError = "检查进程的答复不完整";
        return p;
    }
    p.loaded = f[0] == "1";
    p.loadError = f[1];
    p.before = {std::stoi(f[2]), f[3]};
    p.hr = static_cast<HRESULT>(std::stoll(f[4]));
    p.result = std::stoi(f[5]);
    p.text = f[6];
    p.lastError = f[7];
    p.after = {std::stoi(f[8]), f[9]};
    return p;
}

class Checker {
public:
    // The path is made absolute so that even a bare file name has a parent folder. ComponentLoader
    // gets that folder as its program folder and only the bare name to load.
    Checker(const std::string& file, hostapi::IVxApplication* application,
            const DriverCheckOptions& options)
        : m_path(std::filesystem::absolute(file)), m_application(application), m_options(options) {}

    // Commands are tried only once the library has both exports and creates a component; otherwise
    // every later check would fail for the same reason.
    DriverCheckReport Run() {
        if (CheckExports() && CheckCreation()) {
            CheckImplementsAnswer();
            for (const CheckedCommand& command : CheckedCommands)
                CheckCommand(command);
        }
        return std::move(m_report);
    }

private:
    void Add(CheckLevel level, std::string text) {
        m_report.lines.push_back({level, std::move(text)});
    }

    /// Calls in one child: load, then for each request ask 100004 about `code`, run the
    /// command with the request, ask again (no call when `code` is 0). The child has the time
    /// limit once per call.
    IsolatedRun Call(int code, const std::vector<std::string>& requests) {
        // The lambda runs in the forked child, which has its own copy of this object. The captured
        // references stay valid there, and nothing the child changes reaches the parent except the
        // returned text.
        return RunIsolated(
            [&] {
                std::vector<std::string> probes;
                Probe probe;
                try {
                    // The loader lives only inside the try. Leaving the try releases the component
                    // and calls ReleaseInstance in the child, so a crash while letting go is
                    // caught within the same time limit.
                    ComponentLoader loader(m_path.parent_path().string());
                    ComPtr<hostapi::IVXExtention> driver =
                        loader.Load(m_path.filename().string(), m_application);
                    probe.loaded = true;
                    for (const std::string& request : requests) {
                        // Code 0 only loads, creates and releases; CheckCreation relies on this.
                        if (code == 0)
                            break;
                        probe.before = AskImplements(*driver, code, m_options.institution);
                        probe.text = request;
                        probe.hr =
                            driver->Execute(code, m_options.institution, probe.text, probe.result);
                        driver->LastError(probe.lastError);
                        probe.after = AskImplements(*driver, code, m_options.institution);
                        probes.push_back(EncodeProbe(probe));
                    }
                } catch (const std::exception& e) {
                    probe.loadError = e.what();
                }
                // When no call was made, after a load failure or for code 0, one probe still goes
                // back carrying loaded and loadError. So a child that finishes always returns at
                // least one probe.
                if (probes.empty())
                    probes.push_back(EncodeProbe(probe));
                return Encode(probes);
            },
            m_options.timeoutMs * int(std::max<std::size_t>(1, requests.size())));
    }
    IsolatedRun Call(int code, const std::string& request) {
        return Call(code, std::vector<std::string>{request});
    }
    // The output is a list of encoded probes. An empty list gives a default Probe with loaded
    // false.
    static Probe FirstProbe(const IsolatedRun& run) {
        const std::vector<std::string> probes = Decode(run.output);
        return probes.empty() ? Probe{} : DecodeProbe(probes.front());
    }

    /// The reason a child gave no answer; empty when it finished.
    std::string Trouble(const IsolatedRun& run) const {
        switch (run.end) {
        case IsolatedRun::End::Finished:
            return {};
        case IsolatedRun::End::TimedOut:
            return Format("驱动在 %d 毫秒内没有返回(挂起)", {m_options.timeoutMs});
        case IsolatedRun::End::Crashed:
            // Signal 0 with Crashed means the child ended with a non-zero status, as after exit()
            // inside the driver, an exception other than std::exception, or a failed write to the
            // pipe.
            return run.signal ? Format("驱动崩溃(信号 %d: %s)",
                                       {run.signal, std::string(strsignal(run.signal))})
                              : std::string("驱动使进程意外退出");
        }
        return {};
    }

    bool CheckExports() {
        if (!std::filesystem::exists(m_path)) {
            Add(CheckLevel::Failure, "驱动文件不存在: " + m_path.string());
            return false;
        }
        const IsolatedRun run = RunIsolated(
            [&] {
                // Opening the library in a child keeps its load-time initialisation out of the
                // checker's own process.
                void* handle = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
                if (!handle)
                    return Encode({"open", dlerror()});
                // The first field tags the answer: "open" followed by dlerror's text, or "symbols"
                // followed by each missing name, e.g. {"symbols", "ReleaseInstance"}. The loop
                // below starts at 1 to skip the tag.
                std::vector<std::string> missing{"symbols"};
                for (const char* name : {"CreateInstance", "ReleaseInstance"})
                    if (!dlsym(handle, name))
                        missing.push_back(name);
                return Encode(missing);
            },
            m_options.timeoutMs);
        if (const std::string trouble = Trouble(run); !trouble.empty()) {
            Add(CheckLevel::Failure, "打开驱动库: " + trouble);
            return false;
        }
        const std::vector<std::string> fields = Decode(run.output);
        if (fields.size() == 2 && fields[0] == "open") {
            Add(CheckLevel::Failure, "无法打开驱动库: " + fields[1]);
            return false;
        }
        bool complete = true;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            Add(CheckLevel::Failure, "缺少导出函数 " + fields[i]);
            complete = false;
        }
        if (complete)
            Add(CheckLevel::Pass, "导出函数 CreateInstance 和 ReleaseInstance");
        return complete;
    }

    bool CheckCreation() {
        // Code 0: the child only loads, creates and releases.
        const IsolatedRun run = Call(0, std::string());
        if (const std::string trouble = Trouble(run); !trouble.empty()) {
            Add(CheckLevel::Failure, "创建驱动对象: " + trouble);
            return false;
        }
        const Probe probe = FirstProbe(run);
        if (!probe.loaded) {
            Add(CheckLevel::Failure, "创建驱动对象失败: " + probe.loadError);
            return false;
        }
        Add(CheckLevel::Pass, "创建驱动对象(CreateInstance)");
        return true;
    }

    void CheckImplementsAnswer() {
        const int code = CodeOf(InsuranceCommand::IsImplemented);
        // Asks about 100004 itself. Only the query made before the call is judged, and it must
        // give Done with IsImplement "1".
        const IsolatedRun run = Call(code, "<Root><Param NamingServices=\"100004\"/></Root>");
        if (const std::string trouble = Trouble(run); !trouble.empty()) {
            Add(CheckLevel::Failure, "100004 查询接口功能: " + trouble);
            return;
        }
        const Probe probe = FirstProbe(run);
        if (probe.before.result != hostapi::ExecResult::Done || probe.before.value != "1") {
            Add(CheckLevel::Failure,
                Format("100004 查询接口功能: 应答复结果 1 并把 /Root/Param 的 IsImplement 置为 "
                       "\"1\"(问 100004 本身)，实际结果 %d, IsImplement=%s",
                       {probe.before.result, probe.before.value}));
            return;
        }
        Add(CheckLevel::Pass, "100004 查询接口功能: 答复 /Root/Param@IsImplement");
    }

    void CheckCommand(const CheckedCommand& command) {
        const int code = CodeOf(command.command);
        const std::string name = Format("%d %s", {code, command.caption});
        // Counts the failures already in the report. Comparing the count at the end shows whether
        // this command added any, which decides whether it gets a pass line.
        std::size_t failuresBefore = std::size_t(m_report.Failures());
        std::optional<Probe> first;
        // All requests in one child; when it dies, each again in its own to tell which did it.
        std::vector<ProbeRequest> probes(std::begin(ProbeRequests), std::end(ProbeRequests));
        if (command.sample)
            probes.push_back({"样例请求", command.sample});
        std::vector<std::string> requests;
        for (const ProbeRequest& request : probes)
            requests.push_back(request.text);
        const IsolatedRun together = Call(code, requests);
        const std::vector<std::string> answers = Decode(together.output);
        // The shared run counts only when the child finished with one answer per request. After a
        // load failure the child sends a single probe, so with four requests this is false. Each
        // request then runs again alone, and each rerun reports the creation failure.
        const bool whole = Trouble(together).empty() && answers.size() == requests.size();
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const std::string where = name + " (" + probes[i].caption + ")";
            IsolatedRun run;
            if (whole)
                run.output = Encode({answers[i]});
            else
                run = Call(code, requests[i]);
            if (const std::string trouble = Trouble(run); !trouble.empty()) {
                Add(CheckLevel::Failure, where + ": " + trouble);
                continue;
            }
            const Probe probe = FirstProbe(run);
            if (!probe.loaded) {
                Add(CheckLevel::Failure, where + ": 创建驱动对象失败: " + probe.loadError);
                continue;
            }
            CheckAnswer(command, where, probe);
            // The first request whose child loaded, normally the empty document, is the one
            // CheckConsistency and the pass line use.
            if (!first)
                first = probe;
        }
        if (first)
            CheckConsistency(name, *first);
        if (std::size_t(m_report.Failures()) == failuresBefore && first) {
            // Result NothingToDo means the command is not offered; any other valid result counts
            // as implemented.
            const bool provided = first->result != hostapi::ExecResult::NothingToDo;
            Add(CheckLevel::Pass, name + (provided ? ": 已实现" : ": 未提供"));
        }
    }

    void CheckAnswer(const CheckedCommand& command, const std::string& where, const Probe& p) {
        // A negative HRESULT is shown as its 32-bit hex pattern.
        if (Failed(p.hr)) {
            char status[16];
            std::snprintf(status, sizeof status, "0x%08X", static_cast<unsigned>(p.hr));
            Add(CheckLevel::Failure, where + ": Execute 返回了失败状态 " + status);
        }
        // Valid results run from NothingToDo through Failed; the message names them 0 to 3.
        if (p.result < hostapi::ExecResult::NothingToDo || p.result > hostapi::ExecResult::Failed)
            Add(CheckLevel::Failure,
                Format("%s: 结果 %d 不是约定的 0(未提供)、1(成功)、2、3(失败)", {where, p.result}));
        if (p.result == hostapi::ExecResult::Failed && p.lastError.empty())
            Add(CheckLevel::Failure,
                where + ": 结果为 3(失败)但 LastError 为空，模块无法告诉操作员原因");
        if (p.result == hostapi::ExecResult::Done)
            CheckAnswerDocument(command, where, p.text);
        // One invalid 100004 answer per probe is enough, so the loop stops at the first one.
        for (const ImplementsAnswer* answer : {&p.before, &p.after})
            if (answer->result != hostapi::ExecResult::Done ||
                (answer->value != "0" && answer->value != "1")) {
                Add(CheckLevel::Failure, Format("%s: 100004 的答复无效(结果 %d, IsImplement=%s)",
                                                {where, answer->result, answer->value}));
                break;
            }
    }

    void CheckAnswerDocument(const CheckedCommand& command, const std::string& where,
                             const std::string& text) {
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_string(text.c_str());
        // Parsed text without a Root element is reported as missing Root; a parse error is
        // reported with pugixml's description.
        if (!parsed || !document.child("Root")) {
            Add(CheckLevel::Failure,
                where + ": 结果为 1 但答复不是含 Root 结点的有效 XML: " +
                    (parsed ? std::string("缺少 Root") : parsed.description()));
            return;
        }
        for (const char* section : command.answerSections) {
            if (!section)
                continue;
            // The path lookup starts at the document, so the leading "/" is dropped and trailing
            // ones are trimmed: "/Root/FeeItems/FieldDefs" is looked up as
            // "Root/FeeItems/FieldDefs".
            std::string path = section + 1; // without the leading "/"
            while (!path.empty() && path.back() == '/')
                path.pop_back();
            if (!document.first_element_by_path(path.c_str()))
                Add(CheckLevel::Failure,
                    where + ": 结果为 1 但答复缺少模块读取的结点 " + std::string(section));
        }
        if (!command.rowAttribute || !command.answerSections[0])
            return;
        // Looks for the first Ie under the first section, e.g. "Root/TransInfo/Ie". A missing row
        // yields an empty node whose attribute is empty too, so it is reported as the missing
        // attribute.
        const std::string row = std::string(command.answerSections[0] + 1) + "/Ie";
        if (!document.first_element_by_path(row.c_str()).attribute(command.rowAttribute))
            Add(CheckLevel::Failure, Format("%s: 结果为 1 但答复的 %s/Ie 缺少 %s",
                                            {where, std::string(command.answerSections[0]),
                                             std::string(command.rowAttribute)}));
    }

    /// 100004 after the call must match what the command did; an answer that changed during
    /// the call is worth a warning (the module asks before it calls).
    void CheckConsistency(const std::string& name, const Probe& p) {
        // Only the answer after the call decides. IsImplement "1" with NothingToDo, or "0" with
        // any other result, is a failure; a matching pair whose value changed during the call only
        // warns.
        if (p.after.value != "0" && p.after.value != "1")
            return; // already reported as an invalid answer
        const bool provided = p.result != hostapi::ExecResult::NothingToDo;
        const bool claimed = p.after.value == "1";
        if (claimed && !provided)
            Add(CheckLevel::Failure,
                name + ": 100004 答复已实现(IsImplement=1)，但命令答复 0(未提供)");
        else if (!claimed && provided)
            Add(CheckLevel::Failure,
                Format("%s: 100004 答复未实现(IsImplement=0)，但命令答复了 %d；模块不会调用它",
                       {name, p.result}));
        else if (p.before.value != p.after.value)
            Add(CheckLevel::Warning,
                Format("%s: 100004 在调用前答复 IsImplement=%s，调用后才改为 %s；"
                       "未实现的钩子请不要覆盖",
                       {name, p.before.value, p.after.value}));
    }

    std::filesystem::path m_path;
    hostapi::IVxApplication* m_application;
    DriverCheckOptions m_options;
    DriverCheckReport m_report;
};

// write may take fewer bytes than asked, so the loop continues from where it stopped. An
// interrupted call is retried, while an error or a zero-byte write gives false.
bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += std::size_t(n);
    }
    return true;
}

} // namespace

// Forks once per call. The child runs work, writes its text into the pipe and leaves through
// _exit, which skips the exit handlers and static destructors of the host state it inherited.
// Status 2 marks a throw or a failed write.
IsolatedRun RunIsolated(const std::function<std::string()>& work, int timeoutMs) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error(std::string("无法创建管道: ") + std::strerror(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        throw std::runtime_error(std::string("无法创建检查进程: ") + std::strerror(errno));
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string output;
        try {
            output = work();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(WriteAll(pipeFds[1], output) ? 0 : 2);
    }
    ::close(pipeFds[1]);
    IsolatedRun run;
    std::string output;
    // One deadline covers the whole run, not each read; each poll waits only for the time still
    // left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd fd{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&fd, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            // poll returning 0 is the timeout. Any other error stops reading, and the exit status
            // then decides the outcome.
            timedOut = ready == 0;
            break;
        }
        char buffer[65536];
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file: the child's write end is closed, as when it exits.
        if (n <= 0)
            break; // the child closed its end: it is done
        output.append(buffer, std::size_t(n));
    }
    ::close(pipeFds[0]);
    // Only a child still running past the deadline is killed. waitpid then reaps it in every case,
    // so no zombie remains.
    if (timedOut)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The timeout is tested first because the SIGKILL sent above would otherwise read as a crash
    // by signal.
    if (timedOut) {
        run.end = IsolatedRun::End::TimedOut;
    } else if (WIFSIGNALED(status)) {
        run.end = IsolatedRun::End::Crashed;
        run.signal = WTERMSIG(status);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.end = IsolatedRun::End::Crashed;
    } else {
        // Output is kept only after a clean exit with status 0; whatever a dying child wrote is
        // dropped.
        run.output = std::move(output);
    }
    return run;
}

bool DriverCheckReport::Passed() const {
    return Failures() == 0;
}

// Only Failure lines count, so warnings leave a report passing.
int DriverCheckReport::Failures() const {
    int count = 0;
    for (const CheckLine& line : lines)
        count += line.level == CheckLevel::Failure ? 1 : 0;
    return count;
}

// Matches a substring, and only in failure texts.
bool DriverCheckReport::HasFailure(const std::string& part) const {
    for (const CheckLine& line : lines)
        if (line.level == CheckLevel::Failure && line.text.find(part) != std::string::npos)
            return true;
    return false;
}

std::string DriverCheckReport::Text() const {
    std::string text;
    for (const CheckLine& line : lines) {
        switch (line.level) {
        case CheckLevel::Pass:
            text += "[通过] ";
            break;
        case CheckLevel::Warning:
            text += "[警告] ";
            break;
        case CheckLevel::Failure:
            text += "[失败] ";
            break;
        }
        text += line.text + "\n";
    }
    // Closing line: either the pass text or the number of failures.
    text += Passed() ? "检查通过\n" : Format("检查未通过: %d 项失败\n", {Failures()});
    return text;
}

DriverCheckReport CheckDriver(const std::string& file, hostapi::IVxApplication* application,
                              const DriverCheckOptions& options) {
    // Each check gets a fresh Checker, so no report lines carry over between drivers.
    return Checker(file, application, options).Run();
}

} // namespace vx::host
