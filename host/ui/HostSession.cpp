/*
 * Ties a HostApplication to its Qt main window for one run. The constructor installs the Qt UI,
 * builds the main window from the settings, registers it with the UI and publishes the window and
 * client-area handles to the host before StartModule loads the module. Signals from QtHostUi drive
 * the window menu and the embedding of floating windows. End releases the module, shuts the host
 * down, and only then unpublishes, disconnects and destroys the window.
 */
#include "ui/HostSession.h"

#include "app/HostApplication.h"
#include "db/ConnectionString.h"
#include "ui/HostMainWindow.h"
#include "ui/QtHostUi.h"
#include "ui/WidgetHandles.h"

#include <QMdiArea>
#include <QTimer>

namespace vx::host {

// The connection string wins over the URL. Only the Initial Catalog and Provider keys are read:
// with catalogue Y and provider X the caption is "Y (X)", without a provider just "Y", and a
// missing catalogue gets the unnamed placeholder.
std::string DatabaseCaption(const std::string& connectionString, const std::string& url) {
    const std::string& text = connectionString.empty() ? url : connectionString;
    if (text.empty())
        return "未连接";
    try {
        const db::ConnectionString parsed = db::ConnectionString::FromText(text);
        std::string name = parsed.Get("Initial Catalog");
        const std::string provider = parsed.Get("Provider");
        if (name.empty())
            name = "(未命名)";
        return provider.empty() ? name : name + " (" + provider + ")";
    } catch (const std::exception&) {
        return "无法识别的连接";
    }
}

namespace {
MainWindowOptions OptionsFor(HostApplication& host, const std::string& databaseUrl) {
    const HostSettings& settings = host.Settings();
    MainWindowOptions options;
    options.title = QString::fromStdString(settings.Get("Title"));
    // Any WindowMode other than 2, including a missing setting, means mode 1.
    options.windowMode = settings.GetInt("WindowMode") == 2 ? 2 : 1;
    options.userText =
        QString::fromStdString(settings.Get("UserName") + " (" + settings.Get("LoginCode") + ")");
    // connectionString is an optional service; when it is unset, the command-line URL is used
    // instead.
    const auto& connection = host.Services().connectionString;
    options.databaseText = QString::fromStdString(
        DatabaseCaption(connection ? connection() : std::string(), databaseUrl));
    return options;
}
} // namespace

HostSession::HostSession(HostApplication& host, const std::string& databaseUrl)
    : m_host(host), m_ui(InstallQtHostUi(host)),
      m_window(std::make_unique<HostMainWindow>(OptionsFor(host, databaseUrl), m_ui)) {
    m_ui.SetMainWindow(m_window.get());
    m_host.SetWindows(HandleOf(m_window.get()), HandleOf(m_window->ClientArea()));
    Connect();
}

HostSession::~HostSession() {
    try {
        End();
    } catch (...) {
        // The run is over; a module that fails while it ends cannot be helped any more.
    }
}

void HostSession::Connect() {
    HostMainWindow* window = m_window.get();
    QObject::connect(&m_ui, &QtHostUi::WindowsChanged, window,
                     [this, window] { window->ShowOpenWindows(m_ui.Windows()); });
    // The module embeds its window right after announcing it; look once it is done.
    QObject::connect(&m_ui, &QtHostUi::WindowShown, window, [window](quintptr handle) {
        // The single shot uses the window as its context, so the call is dropped if the window is
        // destroyed before the event loop gets to it.
        QTimer::singleShot(0, window, [window, handle] { window->EmbedIfFloating(handle); });
    });
}

bool HostSession::StartModule(std::string& error, bool withMenu) {
    ComPtr<hostapi::IVXExtention> module = m_host.LoadModule();
    VxBool16 initialized = VX_FALSE16;
    // Initialized reports through an out-parameter; on failure the module's LastError becomes the
    // caller's reason and the module is never attached, so it is dropped when `module` goes out of
    // scope.
    module->Initialized(initialized);
    if (!initialized) {
        module->LastError(error);
        return false;
    }
    m_window->AttachModule(std::move(module));
    if (!withMenu)
        return true;
    // The menu is already built at this point; each problem in the window list is only logged, one
    // line each, at level 5.
    const FormListMenu menu = m_window->LoadModuleMenu();
    for (const std::string& problem : menu.problems)
        m_host.Log().Write(5, "vxhost", "主窗口", "窗口清单", problem);
    return true;
}

void HostSession::End() {
    // A null window means End already ran, which is what makes a second call, such as the one from
    // the destructor, do nothing.
    if (!m_window)
        return;
    m_window->ReleaseModule();
    // The module frees its windows now and reports each one; the main window still listens.
    m_host.Shutdown();
    // Zero handles tell the host there is no main window any more, before that window is
    // destroyed.
    m_host.SetWindows(0, 0);
    m_ui.SetMainWindow(nullptr);
    // Cuts the lambdas connected in Connect before the window is deleted.
    QObject::disconnect(&m_ui, nullptr, m_window.get(), nullptr);
    m_window.reset();
}

} // namespace vx::host
