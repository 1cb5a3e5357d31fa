#include "DemoDriver.h"

#include "errors/VxError.h"
#include "xml/XmlDocument.h"

#include <charconv>

namespace vx::demo {

namespace ExecResult = hostapi::ExecResult;

namespace {

constexpr const char* ParamPath = "/Root/Param";

/// The command code a 100004 request asks about; throws when it carries none.
int AskedCode(hostapi::TVXXMLNode& param) {
    std::string text;
    VxBool16 exists = VX_FALSE16;
    param.GetAttribute("NamingServices", text, exists);
    int code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (!exists || error != std::errc() || end != text.data() + text.size())
        throw VxError("查询接口功能的请求中没有有效的命令号(NamingServices): " + text);
    return code;
}

} // namespace

DemoDriver::DemoDriver(hostapi::IVxApplication* host) : m_host(host) {
    m_commands[ImplementsCode] = [this](int, std::string& xml) { return AnswerImplements(xml); };
}

HRESULT DemoDriver::Version(double& version) {
    version = 1.0;
    return S_OK;
}
HRESULT DemoDriver::Name(std::string& name) {
    name = "VXSI_Demo";
    return S_OK;
}
HRESULT DemoDriver::LastError(std::string& text) {
    text = m_lastError;
    return S_OK;
}
HRESULT DemoDriver::ModuleHandle(VxHandle& handle) {
    handle = 0;
    return S_OK;
}
HRESULT DemoDriver::Initialized(VxBool16& initialized) {
    initialized = VX_TRUE16;
    return S_OK;
}

HRESULT DemoDriver::Execute(int code, int param, std::string& text, int& result) {
    const auto command = m_commands.find(code);
    if (command == m_commands.end()) {
        result = ExecResult::NothingToDo;
        return S_OK;
    }
    // The caller learns of a failure through result 3 and LastError, never through an escape.
    try {
        result = command->second(param, text);
    } catch (const std::exception& error) {
        m_lastError = error.what();
        result = ExecResult::Failed;
    }
    return S_OK;
}

HRESULT DemoDriver::ExecuteConstText(int code, int param, const std::string& text, int& result) {
    std::string copy = text;
    return Execute(code, param, copy, result);
}

int DemoDriver::AnswerImplements(std::string& xml) const {
    ComPtr<hostapi::TVXXMLDocument> document = core::CreateXmlDocument();
    ComPtr<hostapi::TVXXMLNode> param;
    if (Failed(document->LoadXML(xml)) || Failed(document->SelectNode(ParamPath, param.Put())) ||
        !param)
        throw VxError("查询接口功能的请求不是有效的XML文档(缺少/Root/Param)");
    param->SetAttribute("IsImplement", Implements(AskedCode(*param)) ? "1" : "0");
    document->GetXML(xml);
    return ExecResult::Done;
}

void* DemoDriver::FindInterface(const GUID& iid) {
    if (iid == IID_IUnknown || iid == IidOf<hostapi::IVXInterface>() ||
        iid == IidOf<hostapi::IVXExtention>())
        return static_cast<hostapi::IVXExtention*>(this);
    return nullptr;
}

} // namespace vx::demo
