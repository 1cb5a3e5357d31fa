#include "windows/outcheckout/OutCheckoutSupport.h"

#include "errors/VxError.h"
#include "tables/TIAR1Helper.h"

namespace outcheckout {

int CurrentInt(const vx::MemTable& table, std::string_view field) {
    const vx::Field* f = table.FindField(field);
    return f && table.Active() && !table.IsEmpty() && !f->IsNull() ? f->AsInteger() : 0;
}

std::string CurrentText(const vx::MemTable& table, std::string_view field) {
    const vx::Field* f = table.FindField(field);
    return f && table.Active() && !table.IsEmpty() ? f->AsString() : std::string();
}

bool Loaded(const vx::MemTable& table) {
    return table.Active() && !table.IsEmpty();
}

int IntOf(const std::string& text) {
    try {
        return text.empty() ? 0 : std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}

vx::ComPtr<vx::hostapi::TVXXMLDocument> ParseAnswer(const std::string& xml) {
    vx::ComPtr<vx::hostapi::TVXXMLDocument> document = vx::core::CreateXmlDocument();
    if (vx::Failed(document->LoadXML(xml)))
        throw vx::VxError("保险接口返回的数据不是有效的XML文档！");
    return document;
}

void ReadVisitAnswer(TIAR1Helper& visit, vx::hostapi::TVXXMLDocument& answer) {
    vx::ComPtr<vx::hostapi::TVXXMLNode> node;
    if (vx::Failed(answer.SelectNode(TIAR1Helper::NodePath, node.Put())) || !node) return;
    const int id = visit.GetIAR01();
    const int patient = visit.GetInt("VAA01");
    const int visitId = visit.GetVAA07();
    const int kind = visit.GetInt("ACF01");
    visit.ReadXML(answer, TIAR1Helper::NodePath);
    if (visit.IsEmpty()) visit.Append();
    visit.First();
    auto keep = [&](const char* field, int value) {
        if (visit.IsNullValue(field) || (visit.GetInt(field) == 0 && value != 0))
            visit.SetValue(field, vx::Variant(value));
    };
    keep("IAR01", id);
    keep("VAA01", patient);
    keep("VAA07", visitId);
    keep("ACF01", kind);
    visit.PostIfEditing();
}

} // namespace outcheckout
