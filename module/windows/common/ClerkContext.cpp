#include "windows/common/ClerkContext.h"

#include "errors/VxError.h"

namespace vx::windows {

void ClerkContext::Send(core::InsuranceCommand command, int institution, std::string& xml) const {
    CheckResult(m_centre.Execute(command, institution, xml));
}

void ClerkContext::CheckResult(core::CommandResult result) const {
    switch (result) {
    case core::CommandResult::Done:
        return;
    case core::CommandResult::NotHandled:
        throw VxAbort();
    case core::CommandResult::Failed: {
        const std::string error = m_centre.LastError();
        throw VxError(error.empty() ? "保险接口调用失败！" : error);
    }
    default:
        throw VxError("保险机构不支持该业务！");
    }
}

bool ClerkContext::Confirm(const std::string& text) const {
    return !m_ui.confirm || m_ui.confirm(text);
}

void ClerkContext::Inform(const std::string& text) const {
    if (m_ui.inform)
        m_ui.inform(text, m_caption);
}

void ClerkContext::Warn(const std::string& text) const {
    if (m_ui.warn)
        m_ui.warn(text);
}

void ClerkContext::Focus(const std::string& control) const {
    if (m_ui.focus)
        m_ui.focus(control);
}

void ClerkContext::Guard(const std::function<void()>& handler) const {
    if (m_ui.guard)
        m_ui.guard(handler);
    else
        handler();
}

} // namespace vx::windows
