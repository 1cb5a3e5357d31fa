/*
 * Runs the extension package. It keeps the registered window classes and the open windows, answers
 * the host's menu and open-window queries as XML "FormList" documents, and opens windows by
 * command. Initialize installs form hooks that keep the open list current and apply IME names,
 * connects the data module, then runs the base adapter's start. Finalize runs the base end, frees
 * the open windows and disconnects the data module last. OpenCommand reuses an open window of the
 * registered class or builds one with its factory.
 */
#include "frame/TCasePackage.h"

#include "errors/VxError.h"
#include "frame/DataModuleHooks.h"
#include "frame/TVxApplication.h"
#include "frame/forms/FormDisplay.h"
#include "frame/forms/TDForm.h"
#include "frame/forms/TVxForm.h"
#include "frame/forms/WindowHandles.h"
#include "text/Format.h"

#include <QApplication>
#include <QMetaProperty>
#include <QWidget>

#include <algorithm>

namespace vx {

using namespace vx::hostapi;

namespace {

// Throws VxError when the node call fails or yields no child; the menu and window queries let it
// propagate.
ComPtr<TVXXMLNode> AddChild(TVXXMLNode& parent, const std::string& name) {
    ComPtr<TVXXMLNode> child;
    if (Failed(parent.AddChild(name, child.Put())) || !child)
        throw VxError("创建XML数据集节点失败.");
    return child;
}

void SetAttribute(TVXXMLNode& node, const std::string& name, const std::string& value) {
    if (Failed(node.SetAttribute(name, value)))
        throw VxError("XML节点赋值失败.");
}

/// A document whose root element is "FormList".
std::pair<ComPtr<TVXXMLDocument>, ComPtr<TVXXMLNode>> NewFormList() {
    ComPtr<TVXXMLDocument> document = AppBridge().CreateXMLDocument();
    ComPtr<TVXXMLNode> root;
    if (Failed(document->CreateRoot("FormList", root.Put())) || !root)
        throw VxError("创建XML数据集节点失败.");
    return {document, root};
}

std::string DocumentText(TVXXMLDocument& document) {
    std::string text;
    document.GetXML(text);
    return text;
}

} // namespace

TCasePackage::TCasePackage() = default;

TCasePackage::~TCasePackage() {
    // Windows may outlive the package: they must not call back into it.
    TVxForm::SetDestroyedHook(nullptr);
    TVxForm::SetConstructedHook(nullptr);
}

void TCasePackage::Initialize() {
    SetVersion(PackageVersion);
    m_openWindows.clear();
    m_registrations.clear();
    // These closures capture this; the destructor clears both, and CloseOpenWindows clears the
    // destroyed hook.
    TVxForm::SetDestroyedHook([this](TVxForm* form) { RemoveOpenWindow(form); });
    TVxForm::SetConstructedHook([this](TVxForm* form) { ApplyImeNames(*form); });
    // The data module connects before the base adapter starts. It logs its formats only
    // afterwards, and only when the host is bound.
    DataModule().Connect();
    if (AppBridgePtr())
        AppBridge().SetActiveWindowProvider([] { return HandleOf(QApplication::activeWindow()); });
    TVXExtentionAdapter::Initialize();
    if (AppBridgePtr() && AppBridge().HostBound())
        DataModule().LogFormats();
}

void TCasePackage::Finalize() {
    TVXExtentionAdapter::Finalize();
    m_registrations.clear();
    CloseOpenWindows();
    if (TVxApplication* bridge = AppBridgePtr())
        bridge->WriteLog(0, "CaseCore核心接口", UnfreedFormsText(), "释放接口");
    // The data module is disconnected last, after the open windows were freed and the
    // unfreed-window log was written.
    DataModule().Disconnect();
}

void TCasePackage::CloseOpenWindows() {
    // Cleared first so that deleting a window does not call RemoveOpenWindow and change the list
    // during the loop. The most recently opened window is freed first.
    TVxForm::SetDestroyedHook(nullptr);
    while (!m_openWindows.empty()) {
        TVxForm* window = m_openWindows.back();
        m_openWindows.pop_back();
        try {
            if (TVxApplication* bridge = AppBridgePtr())
                bridge->NotifyForm(static_cast<int>(FormNotification::Closed), window->Handle());
        } catch (...) {
            // Freeing goes on whatever the host says.
        }
        delete window;
    }
}

std::string TCasePackage::UnfreedFormsText() const {
    std::string text = "未释放的窗口：";
    // Without a QApplication only the heading is returned. Otherwise each TVxBaseForm still alive
    // adds its class name and "\r\n".
    if (!qApp)
        return text;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* form = qobject_cast<TVxBaseForm*>(widget))
            text += DocumentedClassName(*form) + "\r\n";
    return text;
}

void TCasePackage::ApplySettings(int& result, int kind) {
    result = 0;
    if (!AppBridgePtr() || !AppBridge().HostBound())
        return;
    // Kind 0 or below applies kinds 1, 2 and 3 in turn; kind 3 has no case and does nothing. Once
    // the host is bound, any kind yields result 1, including unknown ones.
    if (kind <= 0) {
        for (int k : {1, 2, 3})
            ApplySettingKind(k);
    } else {
        ApplySettingKind(kind);
    }
    result = 1;
}

void TCasePackage::ApplySettingKind(int kind) {
    switch (kind) {
    case 1:
        DataModule().ApplyHostFonts(m_openWindows);
        // The look hook runs after the data module has taken the host's fonts, and it receives the
        // same kind.
        if (m_lookApplied)
            m_lookApplied(kind);
        break;
    case 2:
        DataModule().ApplyHostLook();
        if (m_lookApplied)
            m_lookApplied(kind);
        break;
    case 9:
        for (TVxForm* window : m_openWindows)
            ApplyImeNames(*window);
        break;
    case 10:
        DataModule().Reconnect();
        break;
    default:
        break;
    }
}

void TCasePackage::ApplyImeNames(QWidget& window) {
    if (!AppBridgePtr() || !AppBridge().HostBound())
        return;
    const std::string imeName = AppBridge().GetConfigInfo().ImeName;
    // Only objects that declare an ImeName property or carry it as a dynamic property receive it;
    // the window and every descendant widget are tried.
    auto apply = [&](QObject* target) {
        if (target->metaObject()->indexOfProperty("ImeName") >= 0 ||
            target->dynamicPropertyNames().contains("ImeName"))
            target->setProperty("ImeName", QString::fromStdString(imeName));
    };
    apply(&window);
    for (QWidget* child : window.findChildren<QWidget*>())
        apply(child);
}

void TCasePackage::GetMenuItems(int& result, std::string& text) {
    if (m_registrations.empty()) {
        text.clear();
        result = 0;
        return;
    }
    auto [document, root] = NewFormList();
    SetAttribute(*root, "Ver", Format("%g", {VersionValue()}));
    SetAttribute(*root, "Cmd", AppBridge().ModuleFileName());
    for (const TDllRegFormClass& r : m_registrations) {
        // Hidden registrations are skipped, except separators. An empty form class is written as
        // "Separator", and the hint becomes the item's text.
        if (!r.ShowInMenu && r.Id != SeparatorId)
            continue;
        ComPtr<TVXXMLNode> item = AddChild(*root, "Item");
        SetAttribute(*item, "ID", std::to_string(r.Id));
        SetAttribute(*item, "FormClass", r.FormClass.empty() ? "Separator" : r.FormClass);
        SetAttribute(*item, "Caption", r.Caption);
        item->SetText(r.Hint);
    }
    AddMenuItems(*document, *root);
    text = DocumentText(*document);
    result = 1;
}

void TCasePackage::GetOpenWindows(int& result, std::string& text) {
    if (m_openWindows.empty()) {
        text.clear();
        result = 0;
        return;
    }
    auto [document, root] = NewFormList();
    for (std::size_t i = 0; i < m_openWindows.size(); ++i) {
        TVxForm* window = m_openWindows[i];
        ComPtr<TVXXMLNode> item = AddChild(*root, "Item");
        // ID is the window's position in the open list, counted from 0, not its command number.
        SetAttribute(*item, "ID", std::to_string(i));
        SetAttribute(*item, "FormClass", window->ClassName());
        SetAttribute(*item, "Caption", window->windowTitle().toStdString());
        SetAttribute(*item, "Visible", window->isVisible() ? "True" : "False");
        SetAttribute(*item, "Handle", std::to_string(window->Handle()));
    }
    text = DocumentText(*document);
    result = 1;
}

void TCasePackage::RegisterForm(int id, const std::string& formClass, FormFactory factory,
                                const std::string& caption, bool showInMenu,
                                const std::string& hint) {
    // Registrations made before initialization are dropped, and Initialize clears the list, so
    // windows must be registered after it.
    if (!IsInitialized())
        return;
    m_registrations.push_back({id, formClass, std::move(factory), caption, showInMenu, hint, 0});
}

const TDllRegFormClass* TCasePackage::RegisteredClass(int id) const {
    // A later registration of the same id wins.
    auto it = std::find_if(m_registrations.rbegin(), m_registrations.rend(),
                           [id](const TDllRegFormClass& r) { return r.Id == id; });
    return it == m_registrations.rend() ? nullptr : &*it;
}

TDllRegFormClass* TCasePackage::SetRegistrationTag(int id, int value) {
    // Casting away const reaches the package's own stored entry. When no registration has this id
    // it returns null and changes nothing.
    auto* registration = const_cast<TDllRegFormClass*>(RegisteredClass(id));
    if (registration)
        registration->Tag = value;
    return registration;
}

TVxForm* TCasePackage::FindOpenWindow(const std::string& className) const {
    // The first match in opening order, so at most one window per class is reused.
    for (TVxForm* window : m_openWindows)
        if (window->ClassName() == className)
            return window;
    return nullptr;
}

void TCasePackage::RemoveOpenWindow(TVxForm* window) {
    auto it = std::find(m_openWindows.begin(), m_openWindows.end(), window);
    if (it != m_openWindows.end())
        m_openWindows.erase(it);
}

int TCasePackage::AddOpenWindow(TVxForm* window) {
    auto it = std::find(m_openWindows.begin(), m_openWindows.end(), window);
    if (it != m_openWindows.end())
        return static_cast<int>(it - m_openWindows.begin()) + 1;
    m_openWindows.push_back(window);
    return static_cast<int>(m_openWindows.size()) - 1;
}

void TCasePackage::OpenCommand(int& result, int code, std::string& text, int param) {
    // A nonzero BeforeOpen result ends the command with that result.
    result = BeforeOpen(code, param, text);
    if (result != 0)
        return;
    const TDllRegFormClass* registration = RegisteredClass(code);
    if (!registration) {
        result = ExecResult::Failed;
        SetLastError("命令(" + std::to_string(code) + ")不存在或没有注册窗口");
        return;
    }
    // An open window of the same class is reused: it is brought to the front and given the new
    // code and text, with result Done.
    if (TVxForm* open = FindOpenWindow(registration->FormClass)) {
        result = ExecResult::Done;
        open->BringToFront();
        open->SetCommand(code);
        open->ApplyCommandText(text);
        return;
    }
    OpenNewWindow(result, *registration, code, text, param);
}

void TCasePackage::OpenNewWindow(int& result, const TDllRegFormClass& registration, int code,
                                 std::string& text, int param) {
    try {
        if (!registration.Factory)
            throw VxError("窗口[" + registration.Caption + "](" + registration.FormClass +
                          ")在此版本中尚未提供");
        std::unique_ptr<TVxForm> window(registration.Factory());
        window->SetCommand(code);
        window->ApplyCommandText(text);
        // Listed before showing. A modal window is deleted when ShowForm returns, and the
        // destroyed hook installed by Initialize takes it off the list.
        AddOpenWindow(window.get());
        result = ShowForm(std::move(window), param, text);
    } catch (const VxAbort&) {
        // VxAbort ends the open as NotHandled with no error text. Other exceptions, such as the
        // one for a missing factory, set LastError and Failed.
        result = ExecResult::NotHandled;
    } catch (const std::exception& e) {
        SetLastError(e.what());
        result = ExecResult::Failed;
    }
}

int TCasePackage::ShowForm(std::unique_ptr<TVxForm> window, int mode, std::string& text) {
    // Dialogs, and windows that ask for it with an alpha-blend value of 99, are always modal.
    const bool modal = dynamic_cast<TDForm*>(window.get()) != nullptr ||
                       window->property("AlphaBlendValue").toInt() == 99 || mode == 1;
    // Example: a TDForm opened with mode 0 is still modal, while a plain window with mode 0 and no
    // alpha value of 99 is shown ordinary.
    if (modal) {
        // The window is freed when this scope ends, whatever the modal run does.
        int result = ExecResult::NotHandled;
        // Only an Ok modal result copies the window's result text into text and gives Done; any
        // other result gives NotHandled.
        if (ShowFormModal(*window) == hostapi::MsgResult::Ok) {
            window->GetResultText(text);
            result = ExecResult::Done;
        }
        return result;
    }
    // In window mode 1, a host ShowBorder setting of 0 makes the ordinary window frameless.
    if (WindowMode() == 1 && AppBridge().GetConfigInfo().ShowBorder == 0)
        window->setWindowFlag(Qt::FramelessWindowHint, true);
    ShowFormOrdinary(*window.release()); // an ordinary window frees itself when it closes
    return ExecResult::Done;
}

} // namespace vx
