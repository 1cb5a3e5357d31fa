/*
 * Serves as the base a driver class derives from: the host's Execute goes through Dispatch, which
 * answers 100004 itself, then tries commands registered with AddCommand, then the overridden hook
 * for the code, then OnCommand. For a hook call, RunHook parses the request text, builds the
 * records the hook takes and reads them from the document. It then calls the hook, and only on
 * success writes the records back and turns the document into the answer text. Start must run
 * before any command, since it sets the override mask that Dispatch and Implements test;
 * m_notProvided keeps, across calls, each code whose override only reached the base.
 */
#include "driver/TVXSIBaseObj.h"

#include "commands/InsuranceCommands.h"
#include "driver/DriverHooks.h"
#include "errors/VxError.h"
#include "records/TInptCheckoutParam.h"
#include "records/TInptRefundParam.h"
#include "records/TInptRegInfo.h"
#include "records/TMatchInfo.h"
#include "records/TOutCheckoutParam.h"
#include "records/TOutRefundParam.h"
#include "records/TOutptRegParam.h"
#include "records/TPersonalInfo.h"
#include "records/TVXSIPayments.h"
#include "tables/TIAD1Helper.h"
#include "tables/TIAH1Helper.h"
#include "tables/TIAR1Helper.h"
#include "xml/DataSetXmlReader.h"
#include "xml/TVXSIMemTable.h"

#include <charconv>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace vx {

namespace {

// These are the table paths given to the memory tables of 100608 and 100609 (FeeItems) and 100606
// (the root); MemTableSections derives from each the FieldDefs and Data sections that are cleared
// before the table writes.
constexpr const char* FeeItemsPath = "/Root/FeeItems/";
constexpr const char* PreCheckoutPath = "/Root/";

using driver::Hook;

/// Removes the element at an absolute path ("/Root/RegInfo"); nothing when there is none.
void RemoveSection(hostapi::TVXXMLDocument& document, const std::string& path) {
    // Slashes are trimmed at both ends, so '/Root/FeeItems/' is searched as 'Root/FeeItems' from
    // the document node.
    std::string relative = path;
    while (!relative.empty() && relative.front() == '/')
        relative.erase(0, 1);
    while (!relative.empty() && relative.back() == '/')
        relative.pop_back();
    pugi::xml_node node = document.Native().first_element_by_path(relative.c_str());
    // A path that finds nothing gives a null node, and the document is left as it was.
    if (node && node.parent())
        node.parent().remove_child(node);
}

/// One record a hook receives: read from the request before the hook, written back after it.
struct Exchanged {
    // Not owned: RunHook's owned vector keeps the record alive for as long as this entry is used.
    TVXSIDataSet* record;
    /// The sections the record writes, cleared before it writes them again.
    std::vector<std::string> sections;
    /// False for a table the hook fills from nothing (the request has no such section).
    bool read = true;
};

/// The record of a hook's arguments, made and constructed.
template <class T> std::unique_ptr<T> Make() {
    return TVXSIDataSet::Create<T>();
}

// Reads in the order the records joined, skipping tables the request does not carry; payment
// records take their columns from the document before they read it.
void ReadAll(hostapi::TVXXMLDocument& document, const std::vector<Exchanged>& records) {
    for (const Exchanged& exchanged : records) {
        if (!exchanged.read)
            continue;
        if (auto* payments = dynamic_cast<TVXSIPayments*>(exchanged.record))
            payments->SetDocumentColumns(document);
        exchanged.record->ReadXML(document, std::string());
    }
}

// Each record's old sections are removed before it writes, so a section the request already held
// is replaced rather than written twice.
void WriteAll(hostapi::TVXXMLDocument& document, const std::vector<Exchanged>& records) {
    for (const Exchanged& exchanged : records) {
        auto* table = dynamic_cast<TVXSIMemTable*>(exchanged.record);
        // A result table the hook gave no fields has nothing to answer.
        if (table && table->FieldDefs().IsEmpty())
            continue;
        for (const std::string& section : exchanged.sections)
            RemoveSection(document, section);
        exchanged.record->WriteXML(document, std::string());
    }
}

std::unique_ptr<TVXSIMemTable> MakeMemTable(const char* path) {
    auto table = Make<TVXSIMemTable>();
    table->SetXmlPath(path);
    return table;
}

// The table writes its column definitions and its rows as two sections under its base path; both
// are listed for clearing.
std::vector<std::string> MemTableSections(const char* path) {
    const std::string base = TVXSIMemTable::BasePath(path);
    return {base + "FieldDefs", base + "Data"};
}

} // namespace

// Name, version and boundary rules go to ExtensionObject; the host pointer is kept as given.
TVXSIBaseObj::TVXSIBaseObj(std::string name, hostapi::IVxApplication* host, double version,
                           BoundaryRules rules)
    : ExtensionObject(std::move(name), version, rules), m_host(host) {}

TVXSIBaseObj::~TVXSIBaseObj() = default;

// The mask is set before OnCreate, so OnCreate already sees it, and m_started is set only after
// OnCreate returns: a throwing OnCreate leaves the object unstarted, and BeforeDestroy then skips
// OnDestroy.
void TVXSIBaseObj::Start(std::uint64_t overridden) {
    m_overridden = overridden;
    OnCreate();
    m_started = true;
}

// Clearing m_started first makes a second call do nothing, so OnDestroy runs at most once.
void TVXSIBaseObj::BeforeDestroy() {
    if (!m_started)
        return;
    m_started = false;
    try {
        OnDestroy();
    } catch (...) {
        // The host is letting the driver go; a failing shutdown cannot stop that.
    }
}

HRESULT TVXSIBaseObj::Execute(int code, int param, std::string& text, int& result) {
    return GuardCommand(result, [&] {
        // A silent abort leaves "not handled", as the module's own command entry does.
        result = hostapi::ExecResult::NotHandled;
        m_currentCode = code;
        m_currentInstitution = param;
        // Runs on every exit, including a thrown error, so no later call finds the code, the
        // institution or a pointer to the document RunHook parsed, which is gone once RunHook
        // returns.
        struct Reset {
            TVXSIBaseObj& self;
            ~Reset() {
                self.m_currentCode = 0;
                self.m_currentInstitution = 0;
                self.m_request = nullptr;
            }
        } reset{*this};
        result = OnExecute(code, param, text);
    });
}

// Execute may rewrite the text with its answer; here the copy takes that answer and the caller's
// text stays as given.
HRESULT TVXSIBaseObj::ExecuteConstText(int code, int param, const std::string& text, int& result) {
    std::string copy = text;
    return Execute(code, param, copy, result);
}

// Answers what 100004 reports, trying in the order Dispatch does: always true for itself, then
// registered or declared codes, then a hook code whose hook the driver overrides, until a call
// finds that override only reached the base. Example: a driver overriding OnOutptCheckout answers
// true for 100407 until one settlement falls through to NotProvided.
bool TVXSIBaseObj::Implements(int code) const {
    if (code == core::CodeOf(core::InsuranceCommand::IsImplemented))
        return true;
    if (m_commands.contains(code) || m_provided.contains(code))
        return true;
    const driver::HookInfo* hook = driver::HookForCode(code);
    return hook && (m_overridden & driver::HookBit(hook->hook)) && !m_notProvided.contains(code);
}

// A second command for the same code replaces the first; registered commands win over hooks in
// Dispatch.
void TVXSIBaseObj::AddCommand(int code, RawCommand command) {
    m_commands[code] = std::move(command);
}

// Only Implements reads this set; Dispatch still sends the code to a registered command, a hook or
// OnCommand.
void TVXSIBaseObj::ProvideCommand(int code) {
    m_provided.insert(code);
}

// Set only while RunHook calls a hook, so a driver can read the whole request only from inside a
// hook.
hostapi::TVXXMLDocument& TVXSIBaseObj::Request() {
    if (!m_request)
        throw VxError("当前没有正在执行的医保接口命令，无法读取请求文档");
    return *m_request;
}

int TVXSIBaseObj::OnExecute(int code, int institution, std::string& xml) {
    return Dispatch(code, institution, xml);
}

int TVXSIBaseObj::Dispatch(int code, int institution, std::string& xml) {
    if (code == core::CodeOf(core::InsuranceCommand::IsImplemented))
        return AnswerIsImplemented(xml);
    // A registered command gets the raw text and the institution, with no records read or written
    // for it.
    if (const auto command = m_commands.find(code); command != m_commands.end())
        return command->second(institution, xml);
    const driver::HookInfo* hook = driver::HookForCode(code);
    if (hook && (m_overridden & driver::HookBit(hook->hook)) && !m_notProvided.contains(code))
        return RunHook(code, xml);
    // A hook code nobody provides answers None without reaching OnCommand, so OnCommand never sees
    // the codes of the hook list.
    if (hook)
        return Execute_Run_None;
    return OnCommand(code, institution, xml);
}

// Example: <Root><Param NamingServices="100407"/></Root> comes back with IsImplement="1" or "0" on
// the same node; text such as "" or "1004x" is refused with an error.
int TVXSIBaseObj::AnswerIsImplemented(std::string& xml) {
    const ComPtr<hostapi::TVXXMLDocument> document = core::ParseXmlText(xml);
    pugi::xml_node param = document->Native().first_element_by_path("Root/Param");
    if (!param)
        throw VxError("查询接口功能的请求缺少/Root/Param结点");
    const std::string asked = param.attribute("NamingServices").value();
    int code = 0;
    const auto [end, error] = std::from_chars(asked.data(), asked.data() + asked.size(), code);
    if (asked.empty() || error != std::errc() || end != asked.data() + asked.size())
        throw VxError("查询接口功能的请求中没有有效的命令号(NamingServices): " + asked);
    // An IsImplement already in the request is overwritten, not added a second time.
    pugi::xml_attribute answer = param.attribute("IsImplement");
    if (!answer)
        answer = param.append_attribute("IsImplement");
    answer = Implements(code) ? "1" : "0";
    document->GetXML(xml);
    return Execute_Run_OK;
}

int TVXSIBaseObj::RunHook(int code, std::string& xml) {
    const ComPtr<hostapi::TVXXMLDocument> document = core::ParseXmlText(xml);
    std::vector<std::unique_ptr<TVXSIDataSet>> owned;
    std::vector<Exchanged> records;
    // Each record joins the exchange in the order the hook receives it.
    auto take = [&]<class T>(std::unique_ptr<T> record, std::vector<std::string> sections,
                             bool read = true) -> T& {
        T& ref = *record;
        if (sections.empty())
            sections.push_back(ref.XmlPath());
        records.push_back({&ref, std::move(sections), read});
        owned.push_back(std::move(record));
        return ref;
    };
    using core::InsuranceCommand;
    const auto iar1 = [&]() -> TIAR1Helper& { return take(Make<TIAR1Helper>(), {}); };
    const auto regInfo = [&]() -> TInptRegInfo& { return take(Make<TInptRegInfo>(), {}); };
    const auto payments = [&]() -> TVXSIPayments& { return take(Make<TVXSIPayments>(), {}); };
    const auto matchInfo = [&]() -> TMatchInfo& { return take(Make<TMatchInfo>(), {}); };

    // Arguments are made first, in order, then read, so a hook sees every record or none.
    std::function<int()> call;
    switch (static_cast<InsuranceCommand>(code)) {
    case InsuranceCommand::ReadCard: {
        auto& a = take(Make<TPersonalInfo>(), {});
        auto& b = iar1();
        call = [&, this] { return OnGetPersonalInfo(a, b); };
        break;
    }
    case InsuranceCommand::DownloadCatalogue: {
        auto& a = take(Make<TIAH1Helper>(), {});
        call = [&, this] { return OnDownLoadCatelog(a); };
        break;
    }
    case InsuranceCommand::DownloadDiseases: {
        auto& a = take(Make<TIAD1Helper>(), {});
        call = [&, this] { return OnDownLoadDis(a); };
        break;
    }
    case InsuranceCommand::UploadMatching: {
        auto& a = matchInfo();
        call = [&, this] { return OnUpLoadMatchInfo(a); };
        break;
    }
    case InsuranceCommand::UndoUploadMatching: {
        auto& a = matchInfo();
        call = [&, this] { return OnUpLoadMatchInfo_Undo(a); };
        break;
    }
    case InsuranceCommand::QueryMatching: {
        auto& a = matchInfo();
        call = [&, this] { return OnDownLoadMatchInfo(a); };
        break;
    }
    case InsuranceCommand::OutpatientRegister: {
        auto& a = take(Make<TOutptRegParam>(), {});
        auto& b = iar1();
        auto& c = payments();
        call = [&, this] { return OnOutptRegister(a, b, c); };
        break;
    }
    case InsuranceCommand::OutpatientCancelRegistration: {
        auto& a = take(Make<TOutptRegParam>(), {});
        auto& b = iar1();
        call = [&, this] { return OnOutptRegister_Undo(a, b); };
        break;
    }
    case InsuranceCommand::OutpatientRefund: {
        auto& a = take(Make<TOutRefundParam>(), {});
        auto& b = iar1();
        call = [&, this] { return OnOutptRefund(a, b); };
        break;
    }
    // Settle and the later notice after a stored settlement take the same three records; the code
    // picks which hook runs.
    case InsuranceCommand::OutpatientSettle:
    case InsuranceCommand::OutpatientSettled: {
        auto& a = take(Make<TOutCheckoutParam>(), {});
        auto& b = iar1();
        auto& c = payments();
        if (code == core::CodeOf(InsuranceCommand::OutpatientSettle))
            call = [&, this] { return OnOutptCheckout(a, b, c); };
        else
            call = [&, this] { return OnOutptCheckout_Success(a, b, c); };
        break;
    }
    // These six codes take the same two records; the inner switch picks the hook, and
    // ClearCentreFees is the only code left for its default.
    case InsuranceCommand::InpatientRegister:
    case InsuranceCommand::InpatientCancelRegistration:
    case InsuranceCommand::UploadFees:
    case InsuranceCommand::ToSelfPaying:
    case InsuranceCommand::UploadFeesAgain:
    case InsuranceCommand::ClearCentreFees: {
        auto& a = regInfo();
        auto& b = iar1();
        switch (static_cast<InsuranceCommand>(code)) {
        case InsuranceCommand::InpatientRegister:
            call = [&, this] { return OnInptRegister(a, b); };
            break;
        case InsuranceCommand::InpatientCancelRegistration:
            call = [&, this] { return OnInptRegister_Undo(a, b); };
            break;
        case InsuranceCommand::UploadFees:
            call = [&, this] { return OnInptUpLoadFeeItem(a, b); };
            break;
        case InsuranceCommand::ToSelfPaying:
            call = [&, this] { return OnInptToOwnPay(a, b); };
            break;
        case InsuranceCommand::UploadFeesAgain:
            call = [&, this] { return OnInptReUpLoadFeeItem(a, b); };
            break;
        default:
            call = [&, this] { return OnInptClearFeeItems(a, b); };
            break;
        }
        break;
    }
    case InsuranceCommand::PreCheckout: {
        auto& a = regInfo();
        auto& b = iar1();
        // Not read: the request carries no such table and the hook builds it from nothing; if the
        // hook gives it no fields, WriteAll leaves it out.
        auto& c = take(MakeMemTable(PreCheckoutPath), MemTableSections(PreCheckoutPath), false);
        call = [&, this] { return OnInptPreCheckout(a, b, c); };
        break;
    }
    case InsuranceCommand::DownloadCentreFees: {
        auto& a = regInfo();
        auto& b = iar1();
        auto& c = take(MakeMemTable(FeeItemsPath), MemTableSections(FeeItemsPath), false);
        call = [&, this] { return OnInptDownLoadFeeItems(a, b, c); };
        break;
    }
    case InsuranceCommand::DeleteCentreFees: {
        auto& a = regInfo();
        auto& b = iar1();
        // Unlike the two tables above, this one is read from the request, so the hook sees the fee
        // rows sent to it.
        auto& c = take(MakeMemTable(FeeItemsPath), MemTableSections(FeeItemsPath));
        call = [&, this] { return OnInptDeleteFeeItems(a, b, c); };
        break;
    }
    case InsuranceCommand::InpatientSettle: {
        auto param = Make<TInptCheckoutParam>();
        // Both node paths are listed so that both are cleared before this one record writes them
        // again.
        auto& a = take(std::move(param), {TInptCheckoutParam::NodePath, TInptRegInfo::NodePath});
        auto& b = iar1();
        call = [&, this] { return OnInptCheckout(a, b); };
        break;
    }
    case InsuranceCommand::InpatientRefund: {
        auto param = Make<TInptRefundParam>();
        auto& a = take(std::move(param), {TInptRefundParam::NodePath, TInptRegInfo::NodePath});
        auto& b = iar1();
        call = [&, this] { return OnInptRefund(a, b); };
        break;
    }
    // Dispatch sends only hook-list codes here, and each nonzero one has a case; any other code
    // answers None.
    default:
        return Execute_Run_None;
    }

    // Reading comes first: a record that fails to read throws before m_request is set and before
    // any hook runs.
    ReadAll(*document, records);
    m_request = document.Get();
    // Cleared on each call, so only this hook's own fall-through into a base hook counts.
    m_reachedBase = false;
    const int result = call();
    // Example: an override of OnInptRefund that returns the base's answer makes 100614 answer None
    // now. From then on Dispatch skips the hook, and Implements answers false unless the code is
    // registered or declared.
    if (m_reachedBase && result == Execute_Run_None) {
        // The override only called the base: the command is not provided after all.
        m_notProvided.insert(code);
        return Execute_Run_None;
    }
    // Any result but OK leaves the request text untouched, records included.
    if (result == Execute_Run_OK) {
        WriteAll(*document, records);
        document->GetXML(xml);
    }
    return result;
}

// Every base hook ends here; the flag is how RunHook tells a base answer from a driver's own None.
int TVXSIBaseObj::NotProvided() {
    m_reachedBase = true;
    return Execute_Run_None;
}

// Reached only for codes that are neither registered nor in the hook list; a driver overrides it
// to answer any other command.
int TVXSIBaseObj::OnCommand(int, int, std::string&) {
    return Execute_Run_None;
}

// The base's hooks: the command is not provided.
int TVXSIBaseObj::OnGetPersonalInfo(TPersonalInfo&, TIAR1Helper&) {
    return NotProvided();
}
int TVXSIBaseObj::OnDownLoadCatelog(TIAH1Helper&) {
    return NotProvided();
}
int TVXSIBaseObj::OnDownLoadDis(TIAD1Helper&) {
    return NotProvided();
}
int TVXSIBaseObj::OnUpLoadMatchInfo(TMatchInfo&) {
    return NotProvided();
}
int TVXSIBaseObj::OnUpLoadMatchInfo_Undo(TMatchInfo&) {
    return NotProvided();
}
int TVXSIBaseObj::OnDownLoadMatchInfo(TMatchInfo&) {
    return NotProvided();
}
int TVXSIBaseObj::OnOutptRegister(TOutptRegParam&, TIAR1Helper&, TVXSIPayments&) {
    return NotProvided();
}
// No command code reaches this hook, the two error hooks or OnInptRegister_Update; RunHook has no
// case for them.
int TVXSIBaseObj::OnOutptRegister_Success(TOutptRegParam&, TIAR1Helper&, TVXSIPayments&) {
    return NotProvided();
}
int TVXSIBaseObj::OnOutptRegister_Error(TOutptRegParam&, TIAR1Helper&, TVXSIPayments&) {
    return NotProvided();
}
int TVXSIBaseObj::OnOutptRegister_Undo(TOutptRegParam&, TIAR1Helper&) {
    return NotProvided();
}
int TVXSIBaseObj::OnOutptRefund(TOutRefundParam&, TIAR1Helper&) {
    return NotProvided();
}
int TVXSIBaseObj::OnOutptCheckout(TOutCheckoutParam&, TIAR1Helper&, TVXSIPayments&) {
    return NotProvided();
}
int TVXSIBaseObj::OnOutptCheckout_Success(TOutCheckoutParam&, TIAR1Helper&, TVXSIPayments&) {
    return NotProvided();
}
int TVXSIBaseObj::OnOutptCheckout_Error(TOutCheckoutParam&, TIAR1Helper&, TVXSIPayments&) {
    return NotProvided();
}
int TVXSIBaseObj::OnInptRegister(TInptRegInfo&, TIAR1Helper&) {
    return NotProvided();
}
int TVXSIBaseObj::OnInptRegister_Update(TInptRegInfo&, TIAR1Helper&) {
    return NotProvided();
}
int TVXSIBaseObj::OnInptRegister_Undo(TInptRegInfo&, TIAR1Helper&) {
    return NotProvided();
}
int TVXSIBaseObj::OnInptUpLoadFeeItem(TInptRegInfo&, TIAR1Helper&) {
    return NotProvided();
}
int TVXSIBaseObj::OnInptToOwnPay(TInptRegInfo&, TIAR1Helper&) {
    return NotProvided();
}
int TVXSIBaseObj::OnInptPreCheckout(TInptRegInfo&, TIAR1Helper&, TVXSIMemTable&) {
    return NotProvided();
}
int TVXSIBaseObj::OnInptReUpLoadFeeItem(TInptRegInfo&, TIAR1Helper&) {
    return NotProvided();
}
int TVXSIBaseObj::OnInptCheckout(TInptCheckoutParam&, TIAR1Helper&) {
    return NotProvided();
}
int TVXSIBaseObj::OnInptRefund(TInptRefundParam&, TIAR1Helper&) {
    return NotProvided();
}
int TVXSIBaseObj::OnInptDownLoadFeeItems(TInptRegInfo&, TIAR1Helper&, TVXSIMemTable&) {
    return NotProvided();
}
int TVXSIBaseObj::OnInptDeleteFeeItems(TInptRegInfo&, TIAR1Helper&, TVXSIMemTable&) {
    return NotProvided();
}
int TVXSIBaseObj::OnInptClearFeeItems(TInptRegInfo&, TIAR1Helper&) {
    return NotProvided();
}

} // namespace vx
