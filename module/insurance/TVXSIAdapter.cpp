/*
 * Gives the module's windows the insurance commands by fetching this module's extension component
 * through the host and calling its Execute, turning each result into the adapter's last-error
 * text. GetParams first gives the shared parameter reader its columns, then asks the component for
 * the interface parameters and reads the answer XML into that reader. IsImplemented sends a
 * /Root/Param request with the command number and reads back IsImplement. One adapter lives on the
 * heap behind a file-level pointer: CreateSIAdapter makes it, DestroySIAdapter frees it, and
 * SIAdapter throws while there is none.
 */
#include "insurance/TVXSIAdapter.h"

#include "data/TCoreDM.h"
#include "errors/VxError.h"
#include "frame/TVxApplication.h"

#include <filesystem>

namespace vx {

using vx::hostapi::IVXExtention;
namespace ExecResult = vx::hostapi::ExecResult;

namespace {

// A plain pointer: the load-time owner frees it from another file's static destructor.
TVXSIAdapter* g_adapter = nullptr;

/// The parameter statement with this id gives the columns without rows.
constexpr int ColumnsOnlyInstitution = -100;

// The status of LastError is not checked, so a failing read yields an empty text.
std::string ComponentError(IVXExtention& component) {
    std::string text;
    component.LastError(text);
    return text;
}

} // namespace

TVXSIAdapter::TVXSIAdapter() : m_params(std::make_unique<TIAJ1Reader>()) {}
TVXSIAdapter::~TVXSIAdapter() = default;

// Each missing link gives an empty pointer: no bridge or no host sets the error here, and a failed
// GetExtensionModule leaves the host's text in `error`.
vx::ComPtr<IVXExtention> TVXSIAdapter::FindComponent(std::string& error) {
    TVxApplication* bridge = AppBridgePtr();
    vx::hostapi::IVxApplication* host = bridge ? bridge->Application() : nullptr;
    if (!host) {
        error = "主程序接口不可用";
        return {};
    }
    vx::ComPtr<vx::IUnknown> object;
    if (vx::Failed(host->GetExtensionModule(ComponentName, error, object.Put())) || !object)
        return {};
    return object.As<IVXExtention>();
}

vx::ComPtr<IVXExtention> TVXSIAdapter::RequireComponent() {
    std::string error;
    vx::ComPtr<IVXExtention> component = FindComponent(error);
    if (!component) {
        m_lastError = error;
        throw VxError("启动组件Vx.Insurance失败！");
    }
    return component;
}

// result starts as Failed, so a call that fails without setting it still counts as a failure. For
// example, 2 keeps the old error, while 7 lies outside 0…3 and reads the component's error.
int TVXSIAdapter::Execute(int code, int institution, std::string& xml) {
    vx::ComPtr<IVXExtention> component = RequireComponent();
    int result = ExecResult::Failed;
    if (vx::Failed(component->Execute(code, institution, xml, result)))
        result = ExecResult::Failed;
    if (result == ExecResult::Done)
        m_lastError.clear();
    else if (result == ExecResult::Failed || result < ExecResult::NothingToDo ||
             result > ExecResult::Failed)
        // A result outside the four (a time-out) comes with its reason as well.
        m_lastError = ComponentError(*component);
    return result;
}

// Only the file name of the module path is kept and looked for under BinPath. The error_code
// overload turns a filesystem error into false instead of an exception.
bool TVXSIAdapter::ModuleFileInstalled() {
    TVxApplication& bridge = AppBridge();
    const std::string file = std::filesystem::path(bridge.ModuleFileName()).filename().string();
    if (file.empty())
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(bridge.GetPathInfo().BinPath + file, error);
}

TIAJ1Reader* TVXSIAdapter::GetParams(int institution) {
    if (!ModuleFileInstalled())
        return nullptr;
    vx::MemTable& rows = m_params->Rows();
    // The table has no fields only before the first call. Opening statement 2186 for institution
    // -100 gives the columns without rows, which ReadXML needs.
    if (rows.FieldCount() == 0) {
        const SqlArg args[] = {SqlArg(ColumnsOnlyInstitution)};
        CoreDM().OpenFormattedSQLIntoMemTable(rows, args, nullptr, false, true, false,
                                              TIAJ1Reader::RowsStatement);
    }
    try {
        vx::ComPtr<IVXExtention> component = RequireComponent();
        std::string xml;
        int result = ExecResult::Failed;
        constexpr int ParamsCode = CodeOf(vx::core::InsuranceCommand::InterfaceParams);
        if (vx::Failed(component->Execute(ParamsCode, institution, xml, result)))
            result = ExecResult::Failed;
        // Only Failed records the component's reason. Results 0, 2 or any other value return null
        // and keep the last error.
        if (result == ExecResult::Failed) {
            m_lastError = ComponentError(*component);
            return nullptr;
        }
        if (result != ExecResult::Done)
            return nullptr;
        m_lastError.clear();
        vx::ComPtr<vx::hostapi::TVXXMLDocument> document = AppBridge().CreateXMLDocument();
        if (vx::Failed(document->LoadXML(xml)))
            return nullptr;
        // Any exception from ReadXML or the component lookup is caught below, so callers only ever
        // see null.
        m_params->ReadXML(*document);
        return m_params.get();
    } catch (const std::exception&) {
        // Callers treat a reader they cannot get as "no parameters to offer".
        return nullptr;
    }
}

// FindComponent is used instead of RequireComponent, so a missing component neither throws nor
// changes m_lastError.
bool TVXSIAdapter::IsImplemented(int institution, int command) {
    try {
        vx::ComPtr<vx::hostapi::TVXXMLDocument> document = AppBridge().CreateXMLDocument();
        vx::ComPtr<vx::hostapi::TVXXMLNode> param;
        if (vx::Failed(document->ForcePath("/Root/Param", param.Put())) || !param)
            return false;
        param->SetAttribute("NamingServices", std::to_string(command));
        std::string xml;
        document->GetXML(xml);
        std::string ignored;
        vx::ComPtr<IVXExtention> component = FindComponent(ignored);
        if (!component)
            return false;
        int result = ExecResult::Failed;
        if (vx::Failed(component->Execute(ImplementsCode, institution, xml, result)) ||
            result != ExecResult::Done)
            return false;
        if (vx::Failed(document->LoadXML(xml)))
            return false;
        // The old node belongs to the document as it was before LoadXML, so it is dropped and
        // looked up again in the answer.
        param.Reset();
        if (vx::Failed(document->SelectNode("/Root/Param", param.Put())) || !param)
            return false;
        std::string answer;
        vx::VxBool16 exists = vx::VX_FALSE16;
        param->GetAttribute("IsImplement", answer, exists);
        return exists && answer == "1";
    } catch (const std::exception&) {
        return false;
    }
}

bool TVXSIAdapter::AnyImplements(vx::MemTable& institutions, int command) {
    if (!institutions.Active())
        return false;
    // The loop stops on the first match, so the table's cursor stays on that row.
    for (institutions.First(); !institutions.Eof(); institutions.Next())
        if (IsImplemented(institutions.FieldByName("IAA01").AsInteger(), command))
            return true;
    return false;
}

int TVXSIAdapter::DefaultInstitution(vx::MemTable* institutions) {
    if (!institutions || !institutions->Active() || institutions->IsEmpty())
        return 0;
    institutions->SortOn("ROWNR");
    institutions->First();
    // For example, ROWNR values 0 and 2 sort to 0 first, so the result is 0 even though a row with
    // 2 exists.
    if (institutions->FieldByName("ROWNR").AsInteger() <= 0)
        return 0;
    return institutions->FieldByName("IAA01").AsInteger();
}

TVXSIAdapter& SIAdapter() {
    if (!g_adapter)
        throw VxError("医保适配器不存在");
    return *g_adapter;
}
TVXSIAdapter* SIAdapterPtr() {
    return g_adapter;
}
// Repeated calls return the same instance.
TVXSIAdapter& CreateSIAdapter() {
    if (!g_adapter)
        g_adapter = new TVXSIAdapter();
    return *g_adapter;
}
// Resetting the pointer makes SIAdapter throw afterwards instead of reaching a freed adapter.
void DestroySIAdapter() {
    delete g_adapter;
    g_adapter = nullptr;
}

} // namespace vx
