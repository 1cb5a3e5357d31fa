/*
 * Carries out the data module's steps for the window host: connecting by the host's connection
 * mode, fixing formats, disconnecting, reconnecting, and applying the host's fonts and look.
 * CoreDataHooks routes each DataModuleHooks step to one of these functions, and
 * CoreDataModuleHooks hands out its single instance. Steps that read host settings first check
 * that the bridge exists and is bound.
 */
#include "entry/CoreDataWiring.h"

#include "data/CoreDMLook.h"
#include "data/TCoreDM.h"
#include "frame/DataModuleHooks.h"
#include "frame/TVxApplication.h"
#include "frame/forms/TVxForm.h"
#include "text/Utf8.h"

#include <charconv>

namespace vx {

namespace {
// True only when the bridge exists and is bound; AppBridge() is reached only after the pointer
// check.
bool Bound() {
    return AppBridgePtr() && AppBridge().HostBound();
}

class CoreDataHooks final : public DataModuleHooks {
public:
    void Connect() override { ConnectCoreDataModule(); }
    void LogFormats() override { LogCoreDataModuleFormats(); }
    void Disconnect() override { DisconnectCoreDataModule(); }
    void Reconnect() override { ReconnectCoreDataModule(); }
    void ApplyHostFonts(const std::vector<TVxForm*>& windows) override {
        vx::ApplyHostFonts(windows);
    }
    void ApplyHostLook() override { ApplyHostLookAndEditStyle(); }
};
} // namespace

int CommandTimeoutFromOption(const std::string* value) {
    constexpr int defaultTimeout = 30;
    if (!value)
        return defaultTimeout;
    const std::string text = vx::Trim(*value);
    int seconds = 0;
    // Example: " 45 " trims to "45" and gives 45. "45s" stops early and "" fails to parse, so both
    // give 30.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return defaultTimeout;
    return seconds;
}

void ConnectCoreDataModule() {
    TCoreDM* dm = CoreDMPtr();
    if (!dm || !Bound())
        return;
    TVxApplication& bridge = AppBridge();
    // In mode 1 the execute handlers are removed and the host's own connection object is used, so
    // neither a connection string nor a time-out is set.
    if (bridge.GetConnectionMode() == 1) {
        dm->RemoveExecuteHandlers();
        vx::ComPtr<vx::IUnknown> connection = bridge.GetConnectionObject();
        dm->SetConnectionObject(connection.Get());
        return;
    }
    dm->SetConnectionString(bridge.GetConnectionString());
    const std::optional<std::string> option = bridge.ReadHostOption(".TimeOut");
    // The time-out is set before the execute handlers are installed; a missing option gives 30.
    dm->SetCommandTimeout(CommandTimeoutFromOption(option ? &*option : nullptr));
    dm->InstallExecuteHandlers();
}

void LogCoreDataModuleFormats() {
    if (CoreDMPtr())
        CoreLook().FixFormats();
}

void DisconnectCoreDataModule() {
    if (TCoreDM* dm = CoreDMPtr())
        dm->SetConnectionObject(nullptr);
}

void ReconnectCoreDataModule() {
    if (TCoreDM* dm = CoreDMPtr())
        dm->Reconnect();
}

void ApplyHostFonts(const std::vector<TVxForm*>& windows) {
    if (!Bound())
        return;
    const vx::hostapi::VxFontInfo info = AppBridge().GetFontInfo();
    const QFont font = CoreDMLook::HostFont();
    CoreLook().SetEditFonts(info.UseFont != 0, info.FontName, font, info.FontStyle, info.FontSize);
    for (TVxForm* window : windows)
        window->setFont(font);
}

void ApplyHostLookAndEditStyle() {
    if (!Bound())
        return;
    CoreLook().SetEditButtonStyle(AppBridge().GetConfigInfo().UIStyle);
}

DataModuleHooks& CoreDataModuleHooks() {
    // A function-local static, so the hooks live until the program ends, as SetDataModuleHooks
    // requires.
    static CoreDataHooks hooks;
    return hooks;
}

} // namespace vx
