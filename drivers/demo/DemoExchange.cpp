/*
 * Parses the request once into a pugixml document. Commands read sections and their first Ie row
 * from it, then write their answer values back into the same document, which Text serializes as
 * the answer. The free functions read attributes strictly, turning malformed ids and amounts into
 * VxError, and write attributes by overwriting or appending.
 */
#include "DemoExchange.h"

#include "errors/VxError.h"
#include "xml/XmlDocument.h"

#include <charconv>

namespace vx::demo {

Exchange::Exchange(const std::string& xml) {
    const pugi::xml_parse_result parsed = m_document.load_string(xml.c_str());
    if (!parsed)
        throw VxError("请求不是有效的XML文档: " + std::string(parsed.description()));
    if (!m_document.child("Root"))
        throw VxError("请求文档缺少Root结点");
}

pugi::xml_node Exchange::Section(const char* section) const {
    return m_document.child("Root").child(section);
}

// Reuses an existing section and Ie row, so repeated calls write into the same row; only a newly
// made row gets RecordID 1.
pugi::xml_node Exchange::AnswerRow(const char* section) {
    pugi::xml_node root = m_document.child("Root");
    pugi::xml_node node = root.child(section);
    if (!node)
        node = root.append_child(section);
    pugi::xml_node row = node.child("Ie");
    if (!row) {
        row = node.append_child("Ie");
        row.append_attribute("RecordID") = "1";
    }
    return row;
}

std::string Exchange::Text() const {
    return core::XmlText(m_document);
}

std::string Attr(const pugi::xml_node& row, const char* name) {
    return row.attribute(name).value();
}

int IdText(const std::string& text, const char* caption) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "6.9" parses 6 but leaves stop at
    // the dot and is refused. A value outside int range sets error.
    if (text.empty() || error != std::errc() || stop != end)
        throw VxError(std::string(caption) + "不是有效的整数: " + text);
    return value;
}

std::optional<int> OptionalId(const pugi::xml_node& row, const char* name, const char* caption) {
    const std::string text = Attr(row, name);
    if (text.empty())
        return std::nullopt;
    return IdText(text, caption);
}

int RequiredId(const pugi::xml_node& row, const char* name, const char* caption) {
    const std::optional<int> value = OptionalId(row, name, caption);
    // Zero and negative values are reported as missing, the same as an absent attribute.
    if (!value || *value <= 0)
        throw VxError(std::string("请求缺少") + caption);
    return *value;
}

std::optional<Currency> OptionalAmount(const pugi::xml_node& row, const char* name,
                                       const char* caption) {
    const std::string text = Attr(row, name);
    if (text.empty())
        return std::nullopt;
    const std::optional<Currency> value = Currency::Parse(text);
    if (!value)
        throw VxError(std::string(caption) + "不是有效的金额: " + text);
    const Currency limit = Currency::FromInt(MaxAmountYuan);
    // The range check runs on the parsed value before it is rounded to the fen.
    if (*value > limit || *value < -limit)
        throw VxError(std::string(caption) + "超出医保中心允许的金额范围(" + limit.ToString() +
                      "元以内): " + text);
    return value->Round(2);
}

std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

void Set(pugi::xml_node row, const char* name, const std::string& value) {
    pugi::xml_attribute attribute = row.attribute(name);
    if (!attribute)
        attribute = row.append_attribute(name);
    attribute = value.c_str();
}
void Set(pugi::xml_node row, const char* name, int value) {
    Set(row, name, std::to_string(value));
}
void Set(pugi::xml_node row, const char* name, Currency value) {
    Set(row, name, value.ToString());
}

} // namespace vx::demo
