/*
 * Turns the module's XML window list into FormListMenu entries with pugixml, and picks the text a
 * menu shows for each entry. Only a problem with the document as a whole throws. A single bad Item
 * is skipped with a line in problems, so one broken entry does not cost the rest of the menu.
 */
#include "ui/FormListMenu.h"

#include "errors/VxError.h"

#include <pugixml.hpp>

#include <charconv>
#include <optional>

namespace vx::host {

namespace {
std::optional<int> CommandNumber(std::string_view text) {
    int value = 0;
    // Only a whole decimal text in 1..SeparatorId is accepted: "12" gives 12, while "12a", " 12",
    // "0" and "70000" give nothing. Overflow is reported through ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (value < 1 || value > SeparatorId)
        return std::nullopt;
    return value;
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

void AddItem(FormListMenu& menu, const pugi::xml_node& item) {
    const std::string idText = item.attribute("ID").value();
    const std::optional<int> id = CommandNumber(idText);
    if (!id) {
        menu.problems.push_back("菜单项的ID无效: \"" + idText + "\"");
        return;
    }
    MenuEntry entry;
    entry.id = *id;
    entry.formClass = item.attribute("FormClass").value();
    entry.caption = item.attribute("Caption").value();
    // Either marker makes a separator: ID 65535 with any class, or class Separator with any valid
    // ID.
    entry.separator = *id == SeparatorId || entry.formClass == "Separator";
    menu.entries.push_back(std::move(entry));
}
} // namespace

FormListMenu ParseFormList(std::string_view xml) {
    FormListMenu menu;
    if (IsBlank(xml))
        return menu;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed)
        throw VxError(std::string("模块的窗口清单不是有效的XML: ") + parsed.description());
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "FormList")
        throw VxError("模块的窗口清单缺少根元素FormList, 实为: " + std::string(root.name()));
    menu.version = root.attribute("Ver").value();
    menu.moduleFile = root.attribute("Cmd").value();
    for (const pugi::xml_node& item : root.children("Item"))
        AddItem(menu, item);
    return menu;
}

std::string MenuText(const MenuEntry& entry) {
    // A caption made only of spaces counts as missing. An empty class falls through to the number,
    // so id 7 gives "命令 7".
    if (!IsBlank(entry.caption))
        return entry.caption;
    if (!entry.formClass.empty())
        return entry.formClass;
    return "命令 " + std::to_string(entry.id);
}

} // namespace vx::host
