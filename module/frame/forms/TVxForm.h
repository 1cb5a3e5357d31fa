#pragma once
// A module window that the host can open by command: command number, program option and icon,
// log entries, and the hooks through which the window registry follows the window's life.
//
// Class names are keys (XML answers, logs, saved layouts): every window class declares Q_OBJECT,
// and ClassName() reports its documented name, without the namespace vx.
//
// Closing: done(result) is the one way out (OK/Cancel buttons, Escape, the close button).
// CanCloseWith() may refuse; otherwise the window closes, logs, runs Closed() and, unless it
// was shown modally, deletes itself later.
#include "frame/forms/TVxBaseForm.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vx {

class TVxForm : public TVxBaseForm {
    Q_OBJECT
public:
    /// System command: show the window and bring it to the front.
    static constexpr int ScShowAndFront = 3023;

    using FormHook = std::function<void(TVxForm*)>;
    /// Raises unless the user may open the window by `command`, then hides the window's own
    /// actions the user has no right to.
    using RightCheck = std::function<void(TVxForm& window, int command)>;

    explicit TVxForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TVxForm() override;

    /// The registry's hook, called from every TVxForm destructor. Only the pointer's identity
    /// may be used: the derived parts are already gone. Returns the previous hook.
    static FormHook SetDestroyedHook(FormHook hook);
    /// Called once per window when its constructors have finished, before the window's own
    /// AfterConstruction (the registry gives the widgets the host's IME names there).
    /// Returns the previous hook.
    static FormHook SetConstructedHook(FormHook hook);
    /// The right check of SetCommand, installed by the module's entry (the rights live with the
    /// services). Returns the previous check.
    static RightCheck SetRightCheck(RightCheck check);

    /// The documented class name, e.g. "TfrmOutCheckoutMgr_Alone".
    std::string ClassName() const;
    std::string Caption() const;
    /// The handle the host knows the window by (a vx::VxHandle).
    std::uintptr_t Handle() const;

    /// Takes the command the window was opened with; the same command again changes nothing.
    /// Reads the program option (program id; icon number) and calls CommandChanged. Before
    /// that the window checks the user's right to the command and refuses (VxError
    /// "[user]:没有权限操作[caption].") or has the user's action rights applied to its own
    /// actions (those it owns directly; the actions inside Qt's widgets are not rights).
    void SetCommand(int command);
    bool ChecksCommandRight() const { return m_checksCommandRight; }
    int Command() const { return m_command; }
    int ProgramId() const { return m_programId; }
    int IconIndex() const { return m_iconIndex; }

    virtual void CommandChanged() {}
    /// The text the host sent with the command.
    virtual void ApplyCommandText(const std::string& text) {}
    /// The text handed back to the host after a modal OK.
    virtual void GetResultText(std::string& text) {}

    bool Closing() const { return m_closing; }
    bool NotifyHostOnShow() const { return m_notifyHostOnShow; }
    void SetNotifyHostOnShow(bool on) { m_notifyHostOnShow = on; }

    /// Handles a system command; ScShowAndFront brings the window to the front.
    virtual void SystemCommand(int command);

public slots:
    /// Shows the window (restoring it when minimised or hidden) and brings it to the front;
    /// the registry may post it with a queued invocation.
    void BringToFront();

public:
    void done(int result) override;

protected:
    /// May the window close with this result? A raised error keeps it open and is shown.
    virtual bool CanCloseWith(int result) { return true; }
    /// For the frame classes only (each chains to its base): runs when the window has closed,
    /// before Closed. `modal` tells whether it was shown modally.
    virtual void FrameClosed(bool modal) {}
    /// After the window closed; `modal` tells whether it was shown modally.
    virtual void Closed(bool modal) {}

    void FrameConstructed() override;
    void showEvent(QShowEvent* event) override;

    /// A level-0 log entry about this window (source: class name, text: caption).
    void LogForm(const char* title) const;
    /// Every window asks for the user's right to its command; only a test stand-in may turn
    /// that off (in its constructor).
    void SetChecksCommandRight(bool on) { m_checksCommandRight = on; }

private:
    void FreeLater();

    bool m_closing = false;
    bool m_notifyHostOnShow = true;
    int m_programId = 0;
    int m_command = 0;
    int m_iconIndex = 0;
    bool m_checksCommandRight = true;
};

} // namespace vx
