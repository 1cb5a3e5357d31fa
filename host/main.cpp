// vxhost: the substitute host program. Its command line is the scriptable face of the system.
#include "app/HostApplication.h"
#include "app/HostDatabase.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "ui/HostGuiApplication.h"
#include "ui/UiCommands.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unistd.h>

using namespace vx;
using namespace vx::host;

namespace {
// The folder of the running executable, read from /proc/self/exe; "." when that link cannot be
// read.
std::string ProgramFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

// Only the main window (no command) and open without --screenshot need a screen.
bool NeedsDisplay(const CommandLine& line) {
    return line.command.empty() || (line.command == "open" && !line.Flag("--screenshot"));
}

// True only for a variable that exists and is not empty.
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

/// Whether Qt will find a display: without one it would end the program on its own terms.
bool DisplayReachable() {
    const std::string platform = Set("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    // Platform names are matched by prefix: an xcb platform needs DISPLAY and a wayland one needs
    // WAYLAND_DISPLAY.
    if (platform.rfind("xcb", 0) == 0)
        return Set("DISPLAY");
    if (platform.rfind("wayland", 0) == 0)
        return Set("WAYLAND_DISPLAY");
    // offscreen, minimal, vnc and the like need none; Qt's own choice takes what is there.
    return !platform.empty() || Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

constexpr int NoDisplayExit = 69;

int ExplainMissingDisplay() {
    std::cerr << "没有可用的图形显示 (DISPLAY 或 WAYLAND_DISPLAY 未设置)。\n"
                 "没有显示器时可以离屏运行, 例如:\n"
                 "  QT_QPA_PLATFORM=offscreen vxhost open 14 --screenshot w14.png\n"
                 "脚本命令 (exec, sql, init-demo, open --screenshot) 不需要显示器。"
              << std::endl;
    return NoDisplayExit;
}

// Returns the command's exit code; an unknown command prints the usage and gives 64.
int Dispatch(HostApplication& host, const CommandLine& line) {
    if (line.command == "exec")
        return RunExecCommand(host, line);
    if (line.command == "init-demo")
        return RunInitDemoCommand(host, line);
    if (line.command == "sql")
        return RunSqlCommand(host, line);
    if (line.command == "open")
        return RunOpenCommand(host, line);
    if (line.command == "generate-driver")
        return RunGenerateDriverCommand(host, line);
    if (line.command == "check-driver")
        return RunCheckDriverCommand(host, line);
    if (line.command == "reconcile")
        return RunReconcileCommand(host, line);
    if (line.command == "resolve")
        return RunResolveCommand(host, line);
    if (line.command.empty())
        return RunMainWindow(host, line);
    if (line.command == "help") {
        std::cout << UsageText();
        return 0;
    }
    std::cerr << "未知命令: " << line.command << "\n" << UsageText();
    return 64;
}
} // namespace

int main(int argc, char** argv) {
    CommandLine line;
    try {
        line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n" << UsageText();
        return 64;
    }
    // Scripted commands run without a display.
    if (!NeedsDisplay(line) && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Checked after the offscreen default above, so scripted commands pass even without a screen.
    if (!DisplayReachable())
        return ExplainMissingDisplay();
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        // Qt wants a private runtime folder; scripted runs as root often have none.
        const std::string runtime = "/tmp/runtime-" + std::to_string(getuid());
        // Created with owner-only permissions before HostGuiApplication is built, so Qt finds it
        // at startup.
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    HostGuiApplication app(argc, argv);

    // Command-line settings override the loaded ones, and --user is applied last, so it wins over
    // a LoginCode given as a setting.
    HostSettings settings = HostSettings::Load(ResolveHome(line.home));
    for (const auto& [key, value] : line.settings)
        settings.Override(key, value);
    if (!line.user.empty())
        settings.Override("LoginCode", line.user);

    // The inner block destroys the host before main returns, after Shutdown and after the failure
    // reporter that refers to it has been cleared.
    int exitCode = 1;
    {
        ComPtr<HostApplication> host(
            new HostApplication(std::move(settings), ProgramFolder(), line.verbose));
        // From here on a failing event handler is told and the host goes on.
        HostGuiApplication::SetFailureReporter(HostFailureReporter(*host));
        try {
            // init-demo and help run without the demo database being ensured and attached.
            if (line.command != "init-demo" && line.command != "help") {
                EnsureDemoDatabase(*host, line.db);
                AttachDatabase(*host, line.db);
            }
            exitCode = Dispatch(*host, line);
        } catch (const std::exception& e) {
            std::cerr << "错误: " << e.what() << std::endl;
            exitCode = 1;
        }
        host->Shutdown();
        HostGuiApplication::SetFailureReporter(nullptr);
    }
    return exitCode;
}
