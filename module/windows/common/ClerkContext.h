#pragma once
// What the logic of a clerk's window works with: the data port, the insurance centre and the
// clerk's side (questions, messages, focus), with the window's caption as the title of its
// messages.
//
// Failures are raised as vx::VxError with the text the clerk sees; vx::VxAbort ends an
// operation silently (the centre did not handle it).
#include "commands/InsuranceCommands.h"
#include "data/DataPort.h"
#include "windows/WindowPorts.h"

#include <functional>
#include <string>

namespace vx::windows {

/// What the clerk reads when the centre answered a request with a result that tells nothing
/// (a time-out): the request is uncertain until it is checked with the centre.
std::string UnknownOutcomeText(const std::string& reason);

/// The clerk's side. Unset answers: Yes; unset messages and focus: nothing shown.
struct ClerkUi {
    /// Yes/No question; true for Yes.
    std::function<bool(const std::string& text)> confirm;
    /// Information box (text, title).
    std::function<void(const std::string& text, const std::string& title)> inform;
    /// A warning the operation goes on after.
    std::function<void(const std::string& text)> warn;
    /// Puts the focus on a control ("cvg_Insure.IAA01", …).
    std::function<void(const std::string& control)> focus;
    /// Runs what a list does by itself so that a failure is shown, never thrown into the
    /// caller. Unset: runs it as it is.
    std::function<void(const std::function<void()>& handler)> guard;
};

/// The collaborators, by reference: the window's logic owns them and outlives their users.
class ClerkContext {
public:
    ClerkContext(data::DataPort& data, InsuranceCentre& centre, const ClerkUi& ui,
                 std::string caption)
        : m_data(data), m_centre(centre), m_ui(ui), m_caption(std::move(caption)) {}

    data::DataPort& Data() const { return m_data; }
    InsuranceCentre& Centre() const { return m_centre; }
    const std::string& Caption() const { return m_caption; }

    /// Sends `command`; Done passes, NotHandled aborts silently, Failed raises the centre's
    /// reason, NotProvided "not provided", anything else that the outcome is unknown. A money
    /// command is refused while an earlier one of the same visit is uncertain.
    void Send(core::InsuranceCommand command, int institution, std::string& xml) const;
    /// Raises what Send raises for anything but Done.
    void CheckResult(core::CommandResult result) const;
    bool Confirm(const std::string& text) const;
    /// Information with the window's caption as title.
    void Inform(const std::string& text) const;
    void Warn(const std::string& text) const;
    void Focus(const std::string& control) const;
    void Guard(const std::function<void()>& handler) const;

private:
    data::DataPort& m_data;
    InsuranceCentre& m_centre;
    const ClerkUi& m_ui;
    const std::string m_caption;
};

} // namespace vx::windows
