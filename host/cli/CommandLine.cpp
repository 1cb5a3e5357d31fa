/*
 * Splits the program's arguments into global options, one command name and that command's own
 * arguments, and gives commands lookups over those arguments. ParseCommandLine reads global
 * options only until the first word that does not start with "--". Everything after that word goes
 * unparsed into args, so Option, Flag and Positional see only command arguments, and a global
 * option written after the command counts as the command's. ResolveHome picks the home folder from
 * the option, then the environment.
 */
#include "cli/CommandLine.h"

#include "app/HostSettings.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace vx::host {

std::string UsageText() {
    return "用法: vxhost [--db URL] [--user LOGIN] [--home DIR] [--set KEY=VALUE]... [--verbose] "
           "[COMMAND]\n"
           "  (无命令)                               主窗口\n"
           "  init-demo [--size small|large]         创建或重置演示数据库\n"
           "  exec CODE [--param N] [--text T | --text-file F] [--json]\n"
           "                                         对模块扩展对象执行一次 Execute\n"
           "  open N [--text T] [--screenshot FILE]  打开窗口 N 并保存截图\n"
           "  sql N [ARG...] [--json]                按脚本编号执行语句并输出结果\n"
           "  generate-driver --institution N --dir DIR\n"
           "                                         为保险机构 N 生成医保接口驱动工程\n"
           "  check-driver FILE [--institution N] [--timeout MS]\n"
           "                                         按驱动协议检查医保接口驱动\n"
           "  resolve [--institution N] [--reverse 请求号]... [--list] [--json]\n"
           "                                         与保险中心核对处理未确认的医保收退费\n"
           "  reconcile --institution N --date YYYY-MM-DD [--json] [--xlsx FILE]\n"
           "                                         与保险中心对账一天的收退费\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& argv) {
    CommandLine line;
    std::size_t i = 0;
    // Moves i onto the option's value, so the loop's ++i then lands on the next option; an option
    // that ends the line throws instead of reading past the end.
    auto value = [&](const std::string& name) {
        if (i + 1 >= argv.size())
            throw std::invalid_argument(name + " 缺少参数值");
        return argv[++i];
    };
    for (; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if (a == "--db")
            line.db = value(a);
        else if (a == "--user")
            line.user = value(a);
        else if (a == "--home")
            line.home = value(a);
        else if (a == "--verbose")
            line.verbose = true;
        else if (a == "--set") {
            // A value without a usable KEY=VALUE split throws; a key set twice is kept twice, in
            // order.
            const auto kv = SplitAssignment(value(a));
            if (!kv)
                throw std::invalid_argument("--set 需要 KEY=VALUE");
            line.settings.push_back(*kv);
        } else if (a.rfind("--", 0) == 0) {
            throw std::invalid_argument("未知选项: " + a);
        } else {
            // The first bare word is the command and every later word is copied unexamined, e.g.
            // "--db x sql 5 --json" gives command "sql" and args {"5", "--json"}.
            line.command = a;
            line.args.assign(argv.begin() + static_cast<long>(i) + 1, argv.end());
            break;
        }
    }
    return line;
}

std::optional<std::string> CommandLine::Option(const std::string& name) const {
    // Only the first occurrence counts, so "--text a --text b" yields "a"; an option standing last
    // reads as absent, and the word after it is returned even when it starts with "--".
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end() || it + 1 == args.end())
        return std::nullopt;
    return *(it + 1);
}

bool CommandLine::Flag(const std::string& name) const {
    // Matches the word anywhere in args, including where it stands as another option's value.
    return std::find(args.begin(), args.end(), name) != args.end();
}

std::vector<std::string>
CommandLine::Positional(const std::vector<std::string>& valueOptions) const {
    std::vector<std::string> result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A value-taking option swallows the next word, so with {"--param"} the args "7 --param 3"
        // give {"7"}.
        if (std::find(valueOptions.begin(), valueOptions.end(), a) != valueOptions.end()) {
            ++i;
            continue;
        }
        // "--x" is an option; "-10" is a (negative) value.
        if (a.rfind("--", 0) == 0)
            continue;
        result.push_back(a);
    }
    return result;
}

std::string ResolveHome(const std::string& option) {
    if (!option.empty())
        return option;
    // An unset or empty variable falls through to the next choice; with no usable HOME either, the
    // folder goes under /tmp.
    if (const char* env = std::getenv("VXHOST_HOME"); env && *env)
        return env;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.vxhost";
}

} // namespace vx::host
