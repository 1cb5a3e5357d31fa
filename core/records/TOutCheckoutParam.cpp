/*
 * Keeps the outpatient checkout row in a fixed field list and carries the bill ids beside it in
 * the XML rather than in the table. WriteXML lets the base class write the row, then adds one
 * VAI01 element per id under VAIList. ReadXML copies every other element child into a scratch
 * document for the generic dataset reader and parses the VAIList children into integers, assigning
 * the list only after both steps succeed.
 */
#include "records/TOutCheckoutParam.h"

#include "errors/VxError.h"
#include "records/RecordFields.h"
#include "text/Format.h"
#include "xml/DataSetXmlReader.h"
#include "xml/XmlDocument.h"

#include <charconv>
#include <cstring>

using vx::FieldType;
using vx::core::FieldSpec;
using vx::core::SetRowValue;

namespace {

constexpr const char* kBillList = "VAIList";
constexpr const char* kBillElement = "VAI01";

// Integer fields carry no width; for text fields the third value is the width handed to the table.
constexpr FieldSpec kFields[] = {
    {"VAA01", FieldType::Integer},
    {"VAA03", FieldType::String, 20},
    {"VAC01", FieldType::Integer},
    {"VAC02", FieldType::String, 20},
    {"VAA05", FieldType::String, 64},
    {"BDP02", FieldType::String, 50},
    {"BCK01B", FieldType::Integer},
    {"BCK02B", FieldType::String, 10},
    {"BCK03B", FieldType::String, 64},
    {"BCE01A", FieldType::Integer},
    {"BCE02A", FieldType::String, 20},
    {"BCE03A", FieldType::String, 20},
    {"BillMode", FieldType::Integer},
    {"StartBillNo", FieldType::String, 128},
    {"StartReceiptNo", FieldType::String, 128},
    {"BillNoCount", FieldType::Integer},
    {"VAC74", FieldType::String, 20},
    {"PartialRefund", FieldType::Integer},
    {"AloneCall", FieldType::Integer},
    {"Cli_Location", FieldType::Integer},
};

// An empty path gives "/", and "/Root/CheckoutInfo" gives "/Root/CheckoutInfo/"; a path already
// ending in '/' comes back as it is.
std::string WithSlash(const std::string& path) {
    return !path.empty() && path.back() == '/' ? path : path + "/";
}

// Accepts only text that std::from_chars reads whole as an int: "12" gives 12 and "-3" gives -3,
// while "", "12a", " 12", "+5" or a number beyond int range throw with the bill's 1-based position
// and its text.
int BillId(const pugi::xml_node& element, std::size_t position) {
    const char* text = element.child_value();
    const std::size_t length = std::strlen(text);
    int id = 0;
    const auto [end, error] = std::from_chars(text, text + length, id);
    if (length == 0 || error != std::errc() || end != text + length)
        throw vx::VxError(vx::Format("结算单据列表第%d项不是有效的单据ID: %s",
                                     {int(position), std::string(text)}));
    return id;
}

} // namespace

void TOutCheckoutParam::CreateFields() {
    vx::core::AddFields(Table(), kFields);
}

void TOutCheckoutParam::WriteXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) {
    const std::string at = path.empty() ? XmlPath() : path;
    TVXSIDataSet::WriteXML(document, at);
    // With no bills, no VAIList element is written at all.
    if (VAIList.empty())
        return;
    // With the default path this is "/Root/CheckoutInfo/VAIList".
    std::string listPath = WithSlash(at) + kBillList;
    vx::ComPtr<vx::hostapi::TVXXMLNode> list;
    if (vx::Failed(document.ForcePath(listPath, list.Put())) || !list)
        throw vx::VxError("创建XML数据集节点失败.(" + listPath + ")");
    // Ids are written in vector order, each as decimal text; the first failing node stops the
    // write with the element list partly built.
    for (const int id : VAIList) {
        vx::ComPtr<vx::hostapi::TVXXMLNode> item;
        if (vx::Failed(list->AddChild(kBillElement, item.Put())) || !item ||
            vx::Failed(item->SetText(std::to_string(id))))
            throw vx::VxError("XML节点赋值失败.(" + listPath + ")");
    }
}

void TOutCheckoutParam::ReadXML(vx::hostapi::TVXXMLDocument& document, const std::string& path) {
    // Clearing the list and the table before anything can throw is what leaves both empty on
    // failure.
    VAIList.clear();
    vx::MemTable& table = Table();
    vx::ControlsOff controlsOff(table);
    table.EmptyTable();
    const std::string at = path.empty() ? XmlPath() : path;
    vx::ComPtr<vx::hostapi::TVXXMLNode> node;
    if (vx::Failed(document.SelectNode(at, node.Put())) || !node)
        throw vx::VxError(
            vx::Format("解析XML数据失败，类(%s)提取结点(%s)出错", {std::string(ClassName), at}));

    // The rows are the node's children except the bill list, which is no row.
    const pugi::xml_node source = node->Native();
    // The generic reader is pointed at a scratch document holding only the row elements, so it
    // never sees VAIList.
    const vx::ComPtr<vx::hostapi::TVXXMLDocument> rows = vx::core::CreateXmlDocument();
    pugi::xml_node holder = rows->Native().append_child("Root").append_child("Rows");
    std::vector<int> bills;
    for (pugi::xml_node child = source.first_child(); child; child = child.next_sibling()) {
        // Text and comment nodes between the elements are skipped.
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), kBillList) != 0) {
            holder.append_copy(child);
            continue;
        }
        // Positions count element children only, starting at 1, so the error names the entry as it
        // appears in the list.
        std::size_t position = 0;
        for (pugi::xml_node bill = child.first_child(); bill; bill = bill.next_sibling()) {
            if (bill.type() == pugi::node_element)
                bills.push_back(BillId(bill, ++position));
        }
    }
    // Bills are parsed before this read, so a bad id throws while the table is still empty.
    vx::core::ReadDataSetXML(table, *rows, "/Root/Rows");
    VAIList = std::move(bills);
}

// Each setter writes one field of the current row through SetRowValue; none of them reads the
// database.
void TOutCheckoutParam::SetAloneCall(int v) {
    SetRowValue(*this, "AloneCall", v);
}
void TOutCheckoutParam::SetBCE01A(int v) {
    SetRowValue(*this, "BCE01A", v);
}
void TOutCheckoutParam::SetBCE02A(const std::string& v) {
    SetRowValue(*this, "BCE02A", v);
}
void TOutCheckoutParam::SetBCE03A(const std::string& v) {
    SetRowValue(*this, "BCE03A", v);
}
void TOutCheckoutParam::SetBCK01B(int v) {
    SetRowValue(*this, "BCK01B", v);
}
void TOutCheckoutParam::SetBCK02B(const std::string& v) {
    SetRowValue(*this, "BCK02B", v);
}
void TOutCheckoutParam::SetBCK03B(const std::string& v) {
    SetRowValue(*this, "BCK03B", v);
}
void TOutCheckoutParam::SetBDP02(const std::string& v) {
    SetRowValue(*this, "BDP02", v);
}
void TOutCheckoutParam::SetBillMode(int v) {
    SetRowValue(*this, "BillMode", v);
}
void TOutCheckoutParam::SetStartBillNo(const std::string& v) {
    SetRowValue(*this, "StartBillNo", v);
}
void TOutCheckoutParam::SetStartReceiptNo(const std::string& v) {
    SetRowValue(*this, "StartReceiptNo", v);
}
void TOutCheckoutParam::SetVAA01(int v) {
    SetRowValue(*this, "VAA01", v);
}
void TOutCheckoutParam::SetVAA03(const std::string& v) {
    SetRowValue(*this, "VAA03", v);
}
void TOutCheckoutParam::SetVAA05(const std::string& v) {
    SetRowValue(*this, "VAA05", v);
}
void TOutCheckoutParam::SetVAC01(int v) {
    SetRowValue(*this, "VAC01", v);
}
void TOutCheckoutParam::SetVAC02(const std::string& v) {
    SetRowValue(*this, "VAC02", v);
}
