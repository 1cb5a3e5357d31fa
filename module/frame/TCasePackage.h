#pragma once
// The window host: windows registered by command number, opened (or brought forward) by
// positive commands, listed for the host's menu (-1) and open-window list (-3), re-styled on
// settings changes (-2), and freed when the extension ends.
#include "frame/TVXExtentionAdapter.h"
#include "hostapi/Xml.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace vx {

class TVxForm;

/// Creates a window of a registered class; the caller owns it.
using FormFactory = std::function<TVxForm*()>;

/// One registered window. A registration without factory stands for a window this build does
/// not provide: opening it is refused with a message.
struct TDllRegFormClass {
    int Id = 0; ///< 65535 marks a menu separator
    std::string FormClass;
    FormFactory Factory;
    std::string Caption;
    bool ShowInMenu = true;
    std::string Hint;
    int Tag = 0;
};

class TCasePackage : public TVXExtentionAdapter {
public:
    static constexpr int SeparatorId = 65535;
    static constexpr double PackageVersion = 2.8;

    TCasePackage();
    ~TCasePackage() override;

    void Initialize() override;
    void Finalize() override;
    void ApplySettings(int& result, int kind) override;
    void GetMenuItems(int& result, std::string& text) override;
    void GetOpenWindows(int& result, std::string& text) override;
    void OpenCommand(int& result, int code, std::string& text, int param) override;

    virtual int BeforeOpen(int code, int param, std::string& text) { return 0; }
    virtual TVxForm* FindOpenWindow(const std::string& className) const;
    virtual const TDllRegFormClass* RegisteredClass(int id) const;
    virtual void AddMenuItems(vx::hostapi::TVXXMLDocument& document,
                              vx::hostapi::TVXXMLNode& root) {}
    virtual void RegisterForm(int id, const std::string& formClass, FormFactory factory,
                              const std::string& caption, bool showInMenu = true,
                              const std::string& hint = {});
    virtual TDllRegFormClass* SetRegistrationTag(int id, int value);
    virtual void RemoveOpenWindow(TVxForm* window);
    virtual int AddOpenWindow(TVxForm* window);

    /// Shows a created window: modal (mode 1, dialogs) or ordinary; takes ownership.
    int ShowForm(std::unique_ptr<TVxForm> window, int mode, std::string& text);
    /// Gives every widget of the window that has an "ImeName" property the host's IME name.
    void ApplyImeNames(QWidget& window);

    /// Called after settings kind 1 (fonts) or 2 (look) was applied, with the kind: the
    /// module's entry hands the host's look on to the windows and grids from there.
    void SetLookAppliedHook(std::function<void(int kind)> hook) { m_lookApplied = std::move(hook); }

    const std::vector<TVxForm*>& OpenWindows() const { return m_openWindows; }
    const std::vector<TDllRegFormClass>& Registrations() const { return m_registrations; }

protected:
    /// One settings kind of ApplySettings (1 fonts, 2 look, 3 nothing, 9 IME, 10 reconnect).
    virtual void ApplySettingKind(int kind);

private:
    void OpenNewWindow(int& result, const TDllRegFormClass& registration, int code,
                       std::string& text, int param);
    void CloseOpenWindows();
    std::string UnfreedFormsText() const;

    std::vector<TVxForm*> m_openWindows;
    std::vector<TDllRegFormClass> m_registrations;
    std::function<void(int)> m_lookApplied;
};

} // namespace vx
