/*
 * Handles the insurance part of the module's command dispatch. Codes below FirstInsuranceCode go
 * to TCasePackage; the rest run guarded, so any exception ends as a failure with its text as the
 * last error. Initialize builds one interface per institution row, unless the host is unbound or
 * the user is the administrator, and then warns about uncertain journal entries. Count, parameter,
 * uncertain-list and resolve commands are answered here. Other forwarded codes go to the
 * institution's interface, and money commands additionally pass through the transaction journal:
 * an entry is opened before the driver call and the answer recorded after it.
 */
#include "insurance/TVXSIManager.h"

#include "com/Boundary.h"
#include "data/CoreDataPort.h"
#include "data/TCoreDM.h"
#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "insurance/FaultPoint.h"
#include "text/Format.h"
#include "xml/XmlDocument.h"

#include <pugixml.hpp>

#include <set>

namespace vx {

namespace ExecResult = vx::hostapi::ExecResult;

namespace {
// Set through SetSIManager and cleared by BeforeDestroy when it still points at the manager being
// released.
TVXSIManager* g_manager = nullptr;

/// E_FAIL only tells OpenCommand that the guarded dispatch failed; the host never sees it.
constexpr vx::BoundaryRules DispatchRules{vx::E_FAIL, "执行医保命令时发生未知错误"};
constexpr const char* NoInterfaceMessage = "您指定的医保接口ID在系统保险机构列表中不存在！";

bool HostReady() {
    const TVxApplication* bridge = AppBridgePtr();
    return bridge && bridge->HostBound();
}

/// Whether the code is one the dispatch hands to a driver.
bool IsForwarded(int code) {
    using vx::core::InsuranceCommand;
    // Two single codes, plus every code from FirstHostCommand upwards; any other insurance code
    // falls through to NothingToDo in the dispatch.
    return code == CodeOf(InsuranceCommand::DriverCheck) ||
           code == CodeOf(InsuranceCommand::IsImplemented) ||
           code >= CodeOf(InsuranceCommand::FirstHostCommand);
}

// A failing user lookup gives an empty clerk name, so the journal entry can still be opened.
std::string ClerkName() {
    try {
        return VXUserInfo::EmpName();
    } catch (...) {
        return {};
    }
}

std::string AmountText(const std::optional<Currency>& amount) {
    return amount ? amount->ToString() : std::string();
}

/// One /Root/Journal row per entry (with its outcome, when resolved just now).
std::string JournalAnswer(const std::vector<JournalResolver::Outcome>& outcomes) {
    // RecordID counts from 1 in list order. IAS12 takes the answer's serial, or the refunded
    // serial when there is no answer. Total stays empty without an answer.
    pugi::xml_document document;
    pugi::xml_node section = document.append_child("Root").append_child("Journal");
    int number = 0;
    for (const JournalResolver::Outcome& o : outcomes) {
        const JournalEntry& e = o.entry;
        pugi::xml_node row = section.append_child("Ie");
        auto set = [&](const char* name, const std::string& value) {
            row.append_attribute(name) = value.c_str();
        };
        set("RecordID", std::to_string(++number));
        set("IBJ01", std::to_string(e.id));
        set("RequestId", e.requestId);
        set("Command", std::to_string(e.command));
        set("CommandName", MoneyCommandText(e.command));
        set("IAA01", std::to_string(e.institution));
        set("VAA07", std::to_string(e.visit));
        set("State", std::to_string(e.state));
        set("StateName", JournalStateText(e.state));
        set("SentAt", e.sentAt.ToDateTimeText());
        set("Requested", AmountText(e.requested));
        set("IAS12", e.answered ? e.answered->serial : e.refundedSerial);
        set("Total", AmountText(e.answered ? std::optional(e.answered->total) : std::nullopt));
        set("Action", o.action);
        set("Outcome", o.text);
        set("Resolved", o.resolved ? "1" : "0");
    }
    return core::XmlText(document);
}
} // namespace

// The list is reset first, so an early return leaves it absent. RequireInterfaces then reports the
// administrator message, while an empty but present list means no rows were found.
void TVXSIManager::Initialize() {
    TCasePackage::Initialize();
    m_interfaces.reset();
    if (!HostReady())
        return;
    // The administrator maintains the system and never runs insurance business.
    if (AppBridge().IsAdministrator(false))
        return;
    LoadInterfaces();
    NoticeUncertain();
}

// Any failure while reading the journal counts as nothing to report. Logging and the message box
// are also guarded, so Initialize never fails on this notice.
void TVXSIManager::NoticeUncertain() {
    std::size_t count = 0;
    try {
        count = TransactionJournal(JournalData()).Uncertain(0).size();
    } catch (...) {
        // A database without the journal has nothing uncertain to tell.
        return;
    }
    if (count == 0)
        return;
    const std::string text =
        Format("有%d笔医保收退费的结果尚未确认(保险中心可能已经办理)，请在“医疗保险门诊病人收费记录"
               "查询”窗口点击“未确认交易”与保险中心核对处理，核对前请勿重复收退费！",
               {Variant(int(count))});
    try {
        AppBridge().WriteLog(4, "医保交易核对", text, "存在未确认交易");
        AppBridge().MessageBox(text, "提示", 0, 0, 48);
    } catch (...) {
    }
}

void TVXSIManager::Finalize() {
    try {
        ReleaseInterfaces();
    } catch (...) {
        // Closing goes on whatever a driver did.
    }
    // The base class is finalized only after every interface has released its driver.
    TCasePackage::Finalize();
}

void TVXSIManager::BeforeDestroy() {
    TCasePackage::BeforeDestroy();
    // Nothing may reach a released manager through the module-wide reference.
    if (g_manager == this)
        g_manager = nullptr;
}

// The list is created before reading, so a failed read leaves an empty but present list.
// FindInterface and CountAnswer then report m_loadError instead of the administrator message.
void TVXSIManager::LoadInterfaces() {
    m_currentIndex = -1;
    m_interfaces.emplace();
    m_loadError.clear();
    try {
        ReadInstitutions();
    } catch (const std::exception& error) {
        // The windows stay usable; insurance commands report this reason instead.
        m_loadError = error.what();
        try {
            AppBridge().WriteLog(5, "加载保险机构", m_loadError, "加载医保接口失败");
        } catch (...) {
        }
    }
}

// A row whose interface cannot be built, for example because its parameters fail to load, is shown
// in a message box and skipped; the remaining rows still load.
void TVXSIManager::ReadInstitutions() {
    vx::MemTable rows;
    CoreDM().OpenSQLNumberIntoMemTable(rows, InstitutionStatement, nullptr, false, true, false);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const std::string driverFile = rows.FieldByName("IAA06").AsString();
        try {
            const int enabled = rows.FieldByName("ENABL").AsInteger();
            const int id = rows.FieldByName("IAA01").AsInteger();
            m_interfaces->push_back(std::make_unique<TVXSIInterface>(id, enabled != 0, driverFile));
        } catch (const std::exception& error) {
            AppBridge().MessageBox("加载接口(" + driverFile + ")失败，错误消息：" + error.what(),
                                   "提示", 0, 0, 48);
        }
    }
}

void TVXSIManager::ReleaseInterfaces() {
    if (!m_interfaces)
        return;
    // Each item is freed in its own guard, so one failing destructor does not stop the others from
    // being released.
    for (auto& item : *m_interfaces) {
        try {
            item.reset();
        } catch (...) {
        }
    }
    m_interfaces.reset();
    m_currentIndex = -1;
}

int TVXSIManager::InterfaceCount() const {
    return m_interfaces ? static_cast<int>(m_interfaces->size()) : 0;
}

// Valid indexes run from -1 to count-1. With three interfaces, 3 throws while 2 and -1 are
// accepted.
void TVXSIManager::SetCurrentIndex(int index) {
    if (index == m_currentIndex)
        return;
    if (index < -1 || index > InterfaceCount() - 1)
        throw VxError("您指定的医保接口ID在系统中不存在");
    m_currentIndex = index;
}

// The cached current index is tried first, then a linear scan, which updates the cache on a match.
TVXSIInterface& TVXSIManager::FindInterface(int institution) {
    AppBridge().WriteLog(0, "查找保险机构", "IAA01=" + std::to_string(institution), "");
    RequireInterfaces();
    InterfaceList& list = *m_interfaces;
    if (m_currentIndex != -1 && list[m_currentIndex]->Institution() == institution)
        return *list[m_currentIndex];
    for (int index = 0; index < InterfaceCount(); ++index) {
        if (list[index]->Institution() != institution)
            continue;
        SetCurrentIndex(index);
        return *list[index];
    }
    // When nothing matches, a failed list read is reported in preference to the plain "no such
    // institution" text.
    if (!m_loadError.empty())
        throw VxError(LoadFailureText());
    throw VxError(NoInterfaceMessage);
}

std::string TVXSIManager::LoadFailureText() const {
    return "读取保险机构列表失败：" + m_loadError;
}

void TVXSIManager::RequireInterfaces() const {
    if (!m_interfaces)
        throw VxError("系统管理员登录时不加载医保接口，不能办理医保业务，请以操作员身份登录！");
}

void TVXSIManager::OpenCommand(int& result, int code, std::string& text, int param) {
    if (code < FirstInsuranceCode) {
        TCasePackage::OpenCommand(result, code, text, param);
        return;
    }
    // No error leaves the dispatch: it becomes result 3 with its text as the last error.
    std::string error;
    // CallGuarded catches whatever DispatchInsurance throws, fills `error`, and returns a failing
    // status, which becomes the last error here.
    const vx::HRESULT status = vx::CallGuarded(
        DispatchRules, error, result, [&] { DispatchInsurance(result, code, text, param); });
    if (vx::Failed(status))
        SetLastError(error);
}

void TVXSIManager::DispatchInsurance(int& result, int code, std::string& text, int param) {
    // The locally answered codes are tested before IsForwarded, so they never reach a driver.
    if (code == CountCode) {
        text = CountAnswer();
        result = ExecResult::Done;
    } else if (code == ParamsCode) {
        text = ParamsAnswer(param);
        result = ExecResult::Done;
    } else if (code == UncertainListCode) {
        text = UncertainAnswer(param);
        result = ExecResult::Done;
    } else if (code == ResolveCode) {
        text = ResolveAnswer(param, text);
        result = ExecResult::Done;
    } else if (IsForwarded(code)) {
        result = Forward(code, param, text);
    } else {
        result = ExecResult::NothingToDo;
    }
}

std::string TVXSIManager::CountAnswer() const {
    // A list that could not be read says nothing about how many institutions there are.
    if (!m_loadError.empty())
        throw VxError(LoadFailureText());
    // Only enabled interfaces are counted: three rows with one disabled answer COUNT 2.
    int enabled = 0;
    if (m_interfaces)
        for (const auto& item : *m_interfaces)
            enabled += item->Enabled() ? 1 : 0;
    vx::ComPtr<vx::hostapi::TVXXMLDocument> document = AppBridge().CreateXMLDocument();
    vx::ComPtr<vx::hostapi::TVXXMLNode> root, count;
    if (vx::Failed(document->CreateRoot("ROOT", root.Put())) || !root ||
        vx::Failed(root->AddChild("COUNT", count.Put())) || !count)
        throw VxError("创建医保接口数量应答文档失败");
    count->SetText(std::to_string(enabled));
    std::string xml;
    document->GetXML(xml);
    return xml;
}

std::string TVXSIManager::ParamsAnswer(int institution) {
    TVXSIInterface& item = FindInterface(institution);
    // Drivers ask before their commands: they get what is stored now, so a value saved in the
    // parameter window counts from the next command on.
    item.Params().Reload();
    vx::ComPtr<vx::hostapi::TVXXMLDocument> document = AppBridge().CreateXMLDocument();
    item.Params().WriteXML(*document);
    std::string xml;
    document->GetXML(xml);
    return xml;
}

// Money commands take the journalled path. Any other command's Failed result copies the driver's
// LastError into the manager's.
int TVXSIManager::Forward(int code, int institution, std::string& text) {
    TVXSIInterface& item = FindInterface(institution);
    if (vx::core::IsMoneyCommand(code))
        return ForwardJournalled(item, code, institution, text);
    const int result = item.Execute(code, institution, text);
    if (result == ExecResult::Failed)
        SetLastError(item.GetDriverError());
    return result;
}

// The entry is opened before the driver runs, so an interrupted call leaves an uncertain entry to
// be resolved later. A result outside 0…3, such as 7, counts as unconfirmed: it takes the driver's
// error, or a fixed text when that is empty. The request id is stamped into the answer only when
// the result is Done.
int TVXSIManager::ForwardJournalled(TVXSIInterface& item, int code, int institution,
                                    std::string& text) {
    TransactionJournal journal(JournalData());
    // This must be read before Execute replaces `text` with the driver's answer.
    const bool callerCloses = TransactionJournal::CallerCloses(text);
    JournalEntry entry = journal.Open(code, institution, text, ClerkName());
    const int result = item.Execute(code, institution, text);
    FaultPoint("centre-answered");
    const bool known = result >= ExecResult::NothingToDo && result <= ExecResult::Failed;
    if (result == ExecResult::Failed || !known)
        SetLastError(item.GetDriverError());
    if (!known && LastErrorText().empty())
        SetLastError("保险接口没有确认本次交易");
    try {
        journal.RecordAnswer(entry, result, text, callerCloses);
    } catch (const std::exception& error) {
        // What the centre did stands: the entry stays uncertain and is settled later.
        AppBridge().WriteLog(5, "医保交易核对",
                             "请求号" + entry.requestId + "的应答未能记入日志：" + error.what(),
                             "记录医保收退费应答失败");
    }
    if (result == ExecResult::Done)
        TransactionJournal::StampRequestId(text, entry.requestId);
    return result;
}

// The data port is created on first use and kept for later journal calls.
data::DataPort& TVXSIManager::JournalData() {
    if (!m_journalData)
        m_journalData = std::make_unique<data::CoreDataPort>(nullptr);
    return *m_journalData;
}

std::string TVXSIManager::UncertainAnswer(int institution) {
    std::vector<JournalResolver::Outcome> rows;
    for (const JournalEntry& entry : TransactionJournal(JournalData()).Uncertain(institution))
        rows.push_back({entry, "", "", false});
    return JournalAnswer(rows);
}

// An empty or unparsable request leaves the reverse set empty. Each listed RequestId is passed to
// ResolveAll in `reverse`.
std::string TVXSIManager::ResolveAnswer(int institution, const std::string& request) {
    std::set<std::string> reverse;
    pugi::xml_document document;
    if (!request.empty() && document.load_string(request.c_str()))
        for (const pugi::xml_node row : document.child("Root").child("Reverse").children("Ie"))
            reverse.insert(row.attribute("RequestId").as_string());
    RequireInterfaces();
    JournalResolver resolver(
        JournalData(),
        [this](int code, int target, std::string& xml, std::string& error) {
            // The callback never throws: a missing institution or driver exception becomes Failed
            // with its text, and the resolver decides how to continue.
            try {
                TVXSIInterface& item = FindInterface(target);
                const int result = item.Execute(code, target, xml);
                // Done and NothingToDo carry no driver error; 2, 3 and any other result read the
                // driver's LastError.
                if (result != ExecResult::Done && result != ExecResult::NothingToDo)
                    error = item.GetDriverError();
                return result;
            } catch (const std::exception& e) {
                error = e.what();
                return ExecResult::Failed;
            }
        },
        ClerkName());
    return JournalAnswer(resolver.ResolveAll(institution, reverse));
}

TVXSIManager* SIManager() {
    return g_manager;
}
void SetSIManager(TVXSIManager* manager) {
    g_manager = manager;
}

} // namespace vx
