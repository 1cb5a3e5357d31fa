/*
 * Runs one Execute of the loaded module from the command line and turns its outcome into a process
 * exit code. RunExecCommand parses the code and parameter, reads the text from a file or an
 * option, and loads the module. It calls Execute only when the module reports itself initialised,
 * and then under a modal dismisser. LastError is read in either case, and the module is released
 * before the outcome is printed as text or as one JSON line. ExecExitCode maps initialisation,
 * HRESULT and result onto the ExecExit values.
 */
#include "app/HostApplication.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "ui/ModalDismisser.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>

namespace vx::host {

namespace {
int ParseInt(const std::string& text, const char* what) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters are refused, so "12x" fails rather than parsing as 12; an empty text
    // fails too.
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(std::string(what) + " 不是整数: " + text);
    return value;
}

std::string ReadTextArgument(const CommandLine& line) {
    // --text-file wins over --text when both are given, and the file's whole content is read in
    // binary mode.
    if (auto file = line.Option("--text-file")) {
        std::ifstream in(*file, std::ios::binary);
        if (!in)
            throw std::invalid_argument("无法读取文件: " + *file);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    return line.Option("--text").value_or("");
}

struct ExecOutcome {
    bool initialized = false;
    int result = 0;
    std::string text;
    std::string error;
    HRESULT hr = S_OK;
};

void Print(const ExecOutcome& o, bool json) {
    if (json) {
        std::cout << "{\"initialized\":" << (o.initialized ? "true" : "false")
                  << ",\"result\":" << o.result << ",\"text\":" << JsonString(o.text)
                  << ",\"error\":" << JsonString(o.error) << "}" << std::endl;
        return;
    }
    if (!o.initialized) {
        std::cout << "模块未初始化: " << o.error << std::endl;
        return;
    }
    std::cout << "result: " << o.result << "\ntext: " << o.text << "\nerror: " << o.error
              << std::endl;
}
} // namespace

int RunExecCommand(HostApplication& host, const CommandLine& line) {
    const std::vector<std::string> positional =
        line.Positional({"--param", "--text", "--text-file"});
    if (positional.empty())
        throw std::invalid_argument("exec 需要命令编号");
    const int code = ParseInt(positional[0], "命令编号");
    const int param = line.Option("--param") ? ParseInt(*line.Option("--param"), "--param") : 0;

    ExecOutcome outcome;
    outcome.text = ReadTextArgument(line);
    ComPtr<hostapi::IVXExtention> module = host.LoadModule();
    VxBool16 initialized = 0;
    module->Initialized(initialized);
    outcome.initialized = initialized != 0;
    if (outcome.initialized) {
        // Nobody answers a window the command runs modally (or a box it raises): each is
        // cancelled, so the command returns with what the module makes of that.
        ModalDismisser dismisser([](QWidget& modal) {
            std::cerr << "取消模态窗口: " << modal.windowTitle().toStdString() << std::endl;
        });
        outcome.hr = module->Execute(code, param, outcome.text, outcome.result);
    }
    // Read even when initialisation failed, since that error is what Print shows as the reason.
    module->LastError(outcome.error);
    module.Reset();
    Print(outcome, line.Flag("--json"));
    return ExecExitCode(outcome.initialized, outcome.hr, outcome.result);
}

int ExecExitCode(bool initialized, HRESULT hr, int result) {
    if (!initialized)
        return ExecExit::NotInitialized;
    // A failed HRESULT outranks the result: a failed call that left result 1 still gives Failed
    // (3).
    if (Failed(hr) || result == hostapi::ExecResult::Failed)
        return ExecExit::Failed;
    switch (result) {
    case hostapi::ExecResult::Done:
        return ExecExit::Done;
    case hostapi::ExecResult::NothingToDo:
        return ExecExit::Nothing;
    // Result 2 and any value outside the known ones end here.
    default:
        return ExecExit::NotHandled;
    }
}

} // namespace vx::host
