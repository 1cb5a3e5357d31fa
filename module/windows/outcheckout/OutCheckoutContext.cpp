/*
 * Carries out the context's calls for the outpatient settlement window. Centre results become
 * exceptions, and each clerk-facing call quietly does nothing when its handler is unset.
 */
#include "windows/outcheckout/OutCheckoutContext.h"

#include "errors/VxError.h"

namespace vx::outcheckout {

void Context::Send(InsuranceCommand command, int institution, std::string& xml) const {
    CheckResult(m_centre.Execute(command, institution, xml));
}

// Done returns. NotHandled aborts silently. Failed raises the centre's last error, or a general
// text when that error is empty. Any other result counts as an unsupported business.
void Context::CheckResult(CommandResult result) const {
    switch (result) {
    case CommandResult::Done:
        return;
    case CommandResult::NotHandled:
        throw vx::VxAbort();
    case CommandResult::Failed: {
        const std::string error = m_centre.LastError();
        throw vx::VxError(error.empty() ? "保险接口调用失败！" : error);
    }
    default:
        throw vx::VxError("保险机构不支持该业务！");
    }
}

bool Context::Confirm(const std::string& text) const {
    // When no confirm handler is set, every confirmation counts as yes.
    return !m_ui.confirm || m_ui.confirm(text);
}

void Context::Inform(const std::string& text) const {
    if (m_ui.inform)
        m_ui.inform(text, Caption);
}

void Context::Warn(const std::string& text) const {
    if (m_ui.warn)
        m_ui.warn(text);
}

void Context::Focus(const std::string& control) const {
    if (m_ui.focus)
        m_ui.focus(control);
}

// Without a guard, the handler runs directly and its exceptions pass to the caller.
void Context::Guard(const std::function<void()>& handler) const {
    if (m_ui.guard)
        m_ui.guard(handler);
    else
        handler();
}

} // namespace vx::outcheckout
