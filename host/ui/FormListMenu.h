#pragma once
// The module's window list (its answer to command -1) read into menu entries, without widgets:
//   <FormList Ver="2.8" Cmd="...libVXInsurance.so">
//     <Item ID="1" FormClass="TfrmVXInsurance_IAA1" Caption="医疗保险机构"/>
//     <Item ID="65535" FormClass="Separator" Caption=""/>
//   </FormList>
#include <string>
#include <string_view>
#include <vector>

namespace vx::host {

struct MenuEntry {
    int id = 0;
    std::string formClass;
    std::string caption; ///< as listed; may be empty
    bool separator = false;
};

struct FormListMenu {
    std::string version;    ///< the root's Ver
    std::string moduleFile; ///< the root's Cmd
    std::vector<MenuEntry> entries;
    /// Items that could not become entries, one line each, for the host's log.
    std::vector<std::string> problems;
};

constexpr int SeparatorId = 65535;

/// An empty or blank text is an empty list (the module has no windows). Throws VxError when
/// the text is not XML or its root is not FormList. An Item whose ID is not a command number
/// (1 to 65535) is left out and reported in `problems`.
FormListMenu ParseFormList(std::string_view xml);

/// The text a menu shows for an entry: the caption, else the window class, else the number.
std::string MenuText(const MenuEntry& entry);

} // namespace vx::host
