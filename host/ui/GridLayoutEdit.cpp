/*
 * Loads the layout XML with pugixml into plain rows and switches, lets them be edited and
 * reordered, and builds a fresh document from the original in ToXml. Each row keeps a handle to
 * its element in m_document, which stays loaded as long as the edit. That lets attributes the rows
 * do not hold be copied through. m_original is this object's own first ToXml, so Changed compares
 * like with like and differences in the input's formatting do not count.
 */
#include "ui/GridLayoutEdit.h"

#include "errors/VxError.h"

#include <cstdlib>
#include <sstream>
#include <utility>

namespace vx::host {

namespace {

bool IsOne(pugi::xml_node node, const char* name) {
    // Only the exact text "1" counts as on; a missing attribute is off.
    return std::string_view(node.attribute(name).value()) == "1";
}

void Put(pugi::xml_node node, const char* name, const std::string& value) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value.c_str());
}

const char* Flag(bool on) {
    return on ? "1" : "0";
}

std::string Text(const pugi::xml_document& doc) {
    std::ostringstream out;
    // Raw output without a declaration gives one compact, repeatable text, which Changed relies
    // on.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

} // namespace

GridLayoutEdit::GridLayoutEdit(const std::string& layoutXml) {
    // Malformed text fails load_string. A well-formed document with no top-level Root is refused
    // too.
    if (!m_document.load_string(layoutXml.c_str()) || !m_document.child("Root"))
        throw VxError("表格设置格式错误.");
    const pugi::xml_node root = m_document.child("Root");
    footer = IsOne(root, "Footer");
    indicator = IsOne(root, "Indicator");
    rowNumbers = IsOne(root, "Indicator_Serial");
    groupBox = IsOne(root, "GroupBox");
    for (pugi::xml_node ie : root.children("Ie")) {
        LayoutColumnRow row;
        row.name = ie.attribute("Name").value();
        row.caption = ie.attribute("Caption").value();
        // A column without Visible is shown; any value other than "1" hides it.
        row.visible = !ie.attribute("Visible") || IsOne(ie, "Visible");
        // as_int gives 0 when Width is missing or not a number.
        row.width = ie.attribute("Width").as_int();
        row.sum = IsOne(ie, "F_Sum");
        row.count = IsOne(ie, "F_Count");
        row.source = ie;
        m_columns.push_back(row);
    }
    m_original = ToXml();
}

void GridLayoutEdit::MoveUp(int row) {
    // Row 0 and out-of-range indexes do nothing; MoveDown likewise ignores the last row.
    if (row > 0 && row < int(m_columns.size()))
        std::swap(m_columns[std::size_t(row)], m_columns[std::size_t(row - 1)]);
}

void GridLayoutEdit::MoveDown(int row) {
    if (row >= 0 && row + 1 < int(m_columns.size()))
        std::swap(m_columns[std::size_t(row)], m_columns[std::size_t(row + 1)]);
}

std::string GridLayoutEdit::ToXml() const {
    pugi::xml_document result;
    const pugi::xml_node original = m_document.child("Root");
    pugi::xml_node root = result.append_child("Root");
    // Root attributes are copied in their original order. The four switches then overwrite their
    // attributes or are appended.
    for (pugi::xml_attribute a : original.attributes())
        root.append_attribute(a.name()).set_value(a.value());
    Put(root, "Footer", Flag(footer));
    Put(root, "Indicator", Flag(indicator));
    Put(root, "Indicator_Serial", Flag(rowNumbers));
    Put(root, "GroupBox", Flag(groupBox));
    // Non-column children come first and keep their order. Columns follow in edited order, so an
    // Ie that sat among other children ends up after all of them.
    for (pugi::xml_node child : original.children())
        if (std::string_view(child.name()) != "Ie")
            root.append_copy(child);
    for (const LayoutColumnRow& row : m_columns) {
        pugi::xml_node ie = root.append_copy(row.source);
        Put(ie, "Caption", row.caption);
        Put(ie, "Visible", Flag(row.visible));
        Put(ie, "Width", std::to_string(row.width));
        // The sum and count switches only exist for columns that carry footer attributes.
        if (ie.attribute("F_Sum") || row.sum)
            Put(ie, "F_Sum", Flag(row.sum));
        if (ie.attribute("F_Count") || row.count)
            Put(ie, "F_Count", Flag(row.count));
    }
    return Text(result);
}

} // namespace vx::host
