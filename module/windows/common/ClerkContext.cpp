/*
 * Sends requests to the insurance centre and turns its results into errors or silent aborts for
 * the clerk. Before a money command it checks the transaction journal. The clerk's answers default
 * to Yes and to showing nothing when the window did not set them.
 */
#include "windows/common/ClerkContext.h"

#include "insurance/TransactionJournal.h"

#include "errors/VxError.h"

namespace vx::windows {

std::string UnknownOutcomeText(const std::string& reason) {
    return "保险中心没有确认本次交易(" + (reason.empty() ? std::string("未知原因") : reason) +
           ")，交易结果未知，已记为未确认交易。请勿重复办理，请在“医疗保险门诊病人收费记录查询”"
           "窗口点击“未确认交易”与保险中心核对处理！";
}

void ClerkContext::Send(core::InsuranceCommand command, int institution, std::string& xml) const {
    // The journal check runs before the centre is called. A money command for a visit with an
    // uncertain earlier transaction is refused without being sent.
    if (core::IsMoneyCommand(core::CodeOf(command)))
        TransactionJournal(m_data).RefuseWhileUncertain(
            institution, TransactionJournal::VisitOf(xml), core::CodeOf(command));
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
    case core::CommandResult::NotProvided:
        throw VxError("保险机构不支持该业务！");
    // Any result not named above means the outcome is unknown. The centre's last error, if it gave
    // one, goes into the text.
    default:
        throw VxError(UnknownOutcomeText(m_centre.LastError()));
    }
}

bool ClerkContext::Confirm(const std::string& text) const {
    // An unset question counts as Yes.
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
    // Without a guard, the handler's exceptions reach the caller.
    if (m_ui.guard)
        m_ui.guard(handler);
    else
        handler();
}

} // namespace vx::windows
