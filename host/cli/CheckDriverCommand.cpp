// `vxhost check-driver FILE [--institution N] [--timeout MS]`: the driver conformance check
// with the host as the driver's application and the module loaded, as when the module's
// manager reaches a driver.
#include "app/DriverCheck.h"
#include "app/HostApplication.h"
#include "cli/Commands.h"
#include "ui/ModalDismisser.h"

#include <charconv>
#include <iostream>
#include <stdexcept>

namespace vx::host {

namespace {
int PositiveOption(const CommandLine& line, const std::string& name, int fallback) {
    const std::optional<std::string> text = line.Option(name);
    if (!text)
        return fallback;
    int value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || value <= 0)
        throw std::invalid_argument(name + " 需要正整数: " + *text);
    return value;
}
} // namespace

int RunCheckDriverCommand(HostApplication& host, const CommandLine& line) {
    const std::vector<std::string> positional = line.Positional({"--institution", "--timeout"});
    if (positional.empty())
        throw std::invalid_argument("check-driver 需要驱动文件");
    DriverCheckOptions options;
    options.institution = PositiveOption(line, "--institution", options.institution);
    options.timeoutMs = PositiveOption(line, "--timeout", options.timeoutMs);

    // Drivers read their institution's parameters through the module, as in real use.
    ComPtr<hostapi::IVXExtention> module = host.LoadModule();
    // A box or window the driver raises is cancelled rather than waited for.
    ModalDismisser dismisser([](QWidget& modal) {
        std::cerr << "取消模态窗口: " << modal.windowTitle().toStdString() << std::endl;
    });
    const DriverCheckReport report = CheckDriver(positional[0], &host, options);
    std::cout << "驱动检查: " << positional[0] << "\n" << report.Text() << std::flush;
    return report.Passed() ? 0 : 1;
}

} // namespace vx::host
