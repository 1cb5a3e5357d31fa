#pragma once
// What the staff and department match dialogs do, without widgets: the centre code of the
// list's current row, picked from the base dictionary's category of the kind, stored at once
// and written back to the row with the match id the store answered, so that a second edit of
// the row changes that match instead of adding another.
//
// Call order: construct, Show, then the clerk's edits of `code`, PickCode and Save.
#include "memtable/MemTable.h"
#include "windows/common/ClerkContext.h"
#include "windows/staffmatch/CodeMatchKind.h"

#include <string>

namespace vx::staffmatch {

class CodeMatchEditor {
public:
    /// `list` is the window's list: the row edited is its current one.
    CodeMatchEditor(const windows::ClerkContext& context, const CodeMatchKind& kind,
                    int institution, MemTable& list);

    /// The code of the list's current row into `code`.
    void Show();
    /// The ellipsis: the picker over the dictionary category with the trimmed text; a picked
    /// row's IAX04 becomes the code. False when nothing was picked.
    bool PickCode(const std::string& text);
    /// 确定: the row takes the code and the match is stored. True when the dialog closes;
    /// with `continueEditing` the list moves to its next row (on the last it stays) and the
    /// dialog shows it.
    bool Save();

    /// The centre code being edited.
    std::string code;
    /// 连续编辑.
    bool continueEditing = false;

private:
    const windows::ClerkContext& m_context;
    const CodeMatchKind& m_kind;
    int m_institution;
    MemTable& m_list;
};

} // namespace vx::staffmatch
