/*
 * The host's main window: an MDI area, a 系统 menu, a module menu built from the module's window
 * list, a window menu of open module windows, and a status bar. Every call into the module goes
 * through Execute, which packs result, text, error and HRESULT into a CommandOutcome. Negative
 * codes ask the module for its list (-1), whether it may close (-7), and to terminate (-8);
 * positive codes are menu entries. m_terminated keeps terminate to one send per AttachModule,
 * whether the window closes first or ReleaseModule runs first.
 */
#include "ui/HostMainWindow.h"

#include "app/HostUi.h"
#include "com/Boundary.h"
#include "errors/VxError.h"
#include "ui/OpenWindowList.h"
#include "ui/WidgetHandles.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>

#include <cstdio>

namespace vx::host {

namespace {
constexpr int ResultFailed = hostapi::ExecResult::Failed;
constexpr int MenuCommand = -1;
constexpr int CloseQueryCommand = -7;
constexpr int TerminateCommand = -8;
// The param sent with a menu command: modal when windowMode is 2, ordinary otherwise.
constexpr int ModalParam = 1;
constexpr int OrdinaryParam = 0;

QString MenuCaption(const std::string& text) {
    // A "&" in a caption is text, not a keyboard mnemonic.
    return QString::fromStdString(text).replace("&", "&&");
}

std::string HresultText(HRESULT hr) {
    char buffer[16];
    // The unsigned cast prints a negative HRESULT as eight hex digits, so E_UNEXPECTED appears as
    // 0x8000FFFF.
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
    return buffer;
}

QMdiSubWindow* SubWindowOf(QWidget* widget) {
    // Walks up through the parents, since a module widget may sit deep inside the sub window that
    // holds it.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}
} // namespace

HostMainWindow::HostMainWindow(MainWindowOptions options, HostUi& ui, QWidget* parent)
    : QMainWindow(parent), m_options(std::move(options)), m_ui(ui),
      m_clientArea(new QMdiArea(this)) {
    setObjectName("HostMainWindow");
    setWindowTitle(m_options.title);
    m_clientArea->setObjectName("ClientArea");
    setCentralWidget(m_clientArea);
    BuildMenus();
    BuildStatusBar();
    resize(1024, 720);
}

HostMainWindow::~HostMainWindow() = default;

void HostMainWindow::BuildMenus() {
    m_systemMenu = menuBar()->addMenu("系统");
    m_systemMenu->setObjectName("systemMenu");
    QAction* exit = m_systemMenu->addAction("退出", this, &QWidget::close);
    exit->setObjectName("exitAction");
    m_moduleMenu = menuBar()->addMenu("医保");
    m_moduleMenu->setObjectName("moduleMenu");
    m_windowMenu = menuBar()->addMenu("窗口");
    m_windowMenu->setObjectName("windowMenu");
    // Both menus start with placeholder entries, so they show something before any module is
    // attached.
    BuildModuleMenu(FormListMenu{});
    ShowOpenWindows(OpenWindowList{});
}

void HostMainWindow::BuildStatusBar() {
    auto* user = new QLabel("用户: " + m_options.userText, this);
    user->setObjectName("userLabel");
    auto* database = new QLabel("数据库: " + m_options.databaseText, this);
    database->setObjectName("databaseLabel");
    statusBar()->addPermanentWidget(user);
    statusBar()->addPermanentWidget(database);
}

void HostMainWindow::AttachModule(ComPtr<hostapi::IVXExtention> module) {
    m_module = std::move(module);
    m_terminated = false;
}

FormListMenu HostMainWindow::LoadModuleMenu() {
    // Done means the text holds the list, and Failed becomes an error box. Any other result leaves
    // the menu empty without a message.
    const CommandOutcome outcome = Execute(MenuCommand, 0);
    FormListMenu menu;
    try {
        if (outcome.result == hostapi::ExecResult::Done)
            menu = ParseFormList(outcome.text);
        else if (outcome.result == ResultFailed)
            throw VxError(outcome.error);
    } catch (const std::exception& e) {
        // After a parse or module error the menu is still rebuilt, empty, so old entries never
        // linger.
        ShowError(std::string("读取医保模块的窗口清单失败: ") + e.what(), hostapi::MsgStyle::Error);
    }
    BuildModuleMenu(menu);
    return menu;
}

void HostMainWindow::BuildModuleMenu(const FormListMenu& menu) {
    m_moduleMenu->clear();
    for (const MenuEntry& entry : menu.entries)
        AddModuleEntry(entry);
    if (menu.entries.empty())
        m_moduleMenu->addAction("(模块没有提供窗口)")->setEnabled(false);
}

void HostMainWindow::AddModuleEntry(const MenuEntry& entry) {
    if (entry.separator) {
        m_moduleMenu->addSeparator();
        return;
    }
    QAction* action = m_moduleMenu->addAction(MenuCaption(MenuText(entry)));
    // Names such as moduleCommand_12 let each action be found by its id.
    action->setObjectName(QString("moduleCommand_%1").arg(entry.id));
    action->setData(entry.id);
    action->setToolTip(QString::fromStdString(entry.formClass));
    const int id = entry.id;
    // The id is captured by value, because the entry does not outlive the building loop.
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
}

CommandOutcome HostMainWindow::Execute(int code, int param, std::string text) {
    CommandOutcome outcome;
    // text goes in as the command's input and comes back as its output.
    outcome.text = std::move(text);
    // A local reference: the module may be released while one of its windows runs modally.
    const ComPtr<hostapi::IVXExtention> module = m_module;
    if (!module) {
        outcome.result = ResultFailed;
        outcome.error = "医保模块没有加载";
        return outcome;
    }
    // The module promises to catch everything; a slot must not let an exception out anyway, and
    // not even an abort was meant to leave the module.
    constexpr BoundaryRules ModuleCall{E_UNEXPECTED, "", /*abortFails*/ true};
    // Any status other than S_OK from the guard replaces the HRESULT the module itself returned.
    const HRESULT status = CallGuarded(ModuleCall, outcome.error, outcome.result, [&] {
        outcome.hr = module->Execute(code, param, outcome.text, outcome.result);
        module->LastError(outcome.error);
    });
    if (status != S_OK)
        outcome.hr = status;
    return outcome;
}

int HostMainWindow::RunCommand(int id) {
    const int param = m_options.windowMode == 2 ? ModalParam : OrdinaryParam;
    const CommandOutcome outcome = Execute(id, param);
    // An HRESULT failure is reported first, with the module's error text or, when that is empty,
    // the hex code. Only a call that succeeded with result Failed gets the second message.
    if (Failed(outcome.hr)) {
        ShowError("医保模块执行命令(" + std::to_string(id) +
                      ")出错: " + (outcome.error.empty() ? HresultText(outcome.hr) : outcome.error),
                  hostapi::MsgStyle::Error);
    } else if (outcome.result == ResultFailed) {
        ShowError(outcome.error.empty() ? "命令(" + std::to_string(id) + ")执行失败"
                                        : outcome.error,
                  hostapi::MsgStyle::Error);
    }
    return outcome.result;
}

void HostMainWindow::ShowOpenWindows(const OpenWindowList& windows) {
    m_windowMenu->clear();
    m_windowMenu->addAction("层叠", m_clientArea, &QMdiArea::cascadeSubWindows)
        ->setObjectName("cascadeAction");
    m_windowMenu->addAction("平铺", m_clientArea, &QMdiArea::tileSubWindows)
        ->setObjectName("tileAction");
    m_windowMenu->addSeparator();
    // Cascade and tile stay in the menu even when there is nothing to arrange.
    if (windows.Windows().empty()) {
        m_windowMenu->addAction("(没有打开的窗口)")->setEnabled(false);
        return;
    }
    int index = 0;
    for (const OpenWindow& window : windows.Windows()) {
        // An untitled window gets a numbered name; the third one becomes 窗口 3.
        const QString caption = window.caption.empty() ? QString("窗口 %1").arg(index + 1)
                                                       : MenuCaption(window.caption);
        QAction* action = m_windowMenu->addAction(caption);
        action->setObjectName(QString("openWindow_%1").arg(index++));
        action->setCheckable(true);
        action->setChecked(window.active);
        // The handle is stored as qulonglong in the action; the click uses the VxHandle captured
        // below.
        action->setData(QVariant::fromValue<qulonglong>(window.handle));
        const VxHandle handle = window.handle;
        connect(action, &QAction::triggered, this,
                [this, handle] { ActivateModuleWindow(handle); });
    }
}

void HostMainWindow::ActivateModuleWindow(VxHandle handle) {
    QWidget* widget = WidgetFromHandle(handle);
    // A handle that maps to no widget is ignored.
    if (!widget)
        return;
    if (QMdiSubWindow* sub = SubWindowOf(widget)) {
        // The widget and its sub window may both have been hidden, so both are shown before
        // activation.
        widget->show();
        sub->show();
        m_clientArea->setActiveSubWindow(sub);
        return;
    }
    QWidget* window = widget->window();
    window->show();
    window->raise();
    window->activateWindow();
}

void HostMainWindow::EmbedIfFloating(VxHandle handle) {
    // Only windowMode 1 embeds floating module windows in the MDI area.
    if (m_options.windowMode != 1)
        return;
    QWidget* widget = WidgetFromHandle(handle);
    // The main window itself, widgets that are not top-level, and modal windows stay as they are.
    if (!widget || widget == this || !widget->isWindow() || widget->isModal())
        return;
    // The maximized state is read before addSubWindow takes the widget in, and is then applied to
    // the sub window instead.
    const bool maximized = widget->isMaximized();
    QMdiSubWindow* sub = m_clientArea->addSubWindow(widget);
    widget->show();
    if (maximized)
        sub->showMaximized();
    else
        sub->show();
    m_clientArea->setActiveSubWindow(sub);
}

void HostMainWindow::ShowError(const std::string& text, int style) {
    hostapi::VxMsgInfo info;
    info.Owner = HandleOf(this);
    info.Style = style;
    info.Caption = m_options.title.toStdString();
    info.Text = text;
    m_ui.MessageBox(info);
}

bool HostMainWindow::ModuleAgreesToClose() {
    // Only a call that succeeded with result Failed counts as a refusal; any other result lets the
    // host close.
    const CommandOutcome outcome = Execute(CloseQueryCommand, 0);
    // A module that cannot answer must not keep the host from ending.
    if (Failed(outcome.hr) || outcome.result != ResultFailed)
        return true;
    // The module refuses without a reason of its own (its last error may be an old one).
    ShowError("医保模块还有窗口正在使用, 请先关闭后再退出。", hostapi::MsgStyle::Warning);
    return false;
}

void HostMainWindow::closeEvent(QCloseEvent* event) {
    // Without a module, or once terminate has been sent, closing needs no question.
    if (m_module && !m_terminated) {
        if (!ModuleAgreesToClose()) {
            event->ignore();
            return;
        }
        // Terminate is sent only after the module agreed, and its outcome is not checked.
        // m_terminated keeps ReleaseModule from sending it again.
        Execute(TerminateCommand, 0);
        m_terminated = true;
    }
    event->accept();
    // Closed is emitted only for a close that was accepted.
    emit Closed();
}

void HostMainWindow::ReleaseModule() {
    // Sends terminate if closeEvent did not, then drops the reference. A modal call still running
    // keeps its own copy from Execute.
    if (m_module && !m_terminated)
        Execute(TerminateCommand, 0);
    m_terminated = true;
    m_module.Reset();
}

} // namespace vx::host
