// Commands every driver answers: whether it implements a command (100004).
#include "DemoCommands.h"
#include "DemoDriver.h"

#include "errors/VxError.h"
#include "xml/XmlDocument.h"

#include <charconv>

namespace vx::demo {

namespace {

constexpr const char* ParamPath = "/Root/Param";

/// The command code a 100004 request asks about; throws when it carries none.
int AskedCode(hostapi::TVXXMLNode& param) {
    std::string text;
    VxBool16 exists = VX_FALSE16;
    // Whether the attribute exists comes from the flag, not the returned HRESULT. The number must
    // fill the whole text, so " 5", "+5" and "" are refused while "100203" gives 100203.
    param.GetAttribute("NamingServices", text, exists);
    int code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (!exists || error != std::errc() || end != text.data() + text.size())
        throw VxError("查询接口功能的请求中没有有效的命令号(NamingServices): " + text);
    return code;
}

// Writes IsImplement onto the request's own Param element and answers with the whole document, so
// the rest of the request travels back unchanged.
int AnswerImplements(DemoCall& call) {
    ComPtr<hostapi::TVXXMLDocument> document = core::CreateXmlDocument();
    ComPtr<hostapi::TVXXMLNode> param;
    if (Failed(document->LoadXML(call.xml)) ||
        Failed(document->SelectNode(ParamPath, param.Put())) || !param)
        throw VxError("查询接口功能的请求不是有效的XML文档(缺少/Root/Param)");
    param->SetAttribute("IsImplement", call.driver.Implements(AskedCode(*param)) ? "1" : "0");
    document->GetXML(call.xml);
    return hostapi::ExecResult::Done;
}

} // namespace

// Registers only the IsImplemented query; the other groups register their own commands.
void AddBaseCommands(CommandTable& table) {
    table.Add(InsuranceCommand::IsImplemented, &AnswerImplements);
}

} // namespace vx::demo
