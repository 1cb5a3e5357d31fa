/*
 * Edits the centre code of the list's current row without any widgets. `Show` copies the row's
 * code into `code`. `PickCode` fills `code` from the base-dictionary picker. `Save` writes `code`
 * into the row, stores the match, writes the returned match id back, and with `continueEditing`
 * moves on to the next row.
 */
#include "windows/staffmatch/CodeMatchEditor.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "memtable/Field.h"
#include "text/Utf8.h"

namespace vx::staffmatch {

CodeMatchEditor::CodeMatchEditor(const windows::ClerkContext& context, const CodeMatchKind& kind,
                                 int institution, MemTable& list)
    : m_context(context), m_kind(kind), m_institution(institution), m_list(list) {}

void CodeMatchEditor::Show() {
    code = data::CurrentText(m_list, m_kind.code);
}

bool CodeMatchEditor::PickCode(const std::string& text) {
    // The picker query gets the trimmed text to search for, the institution and the dictionary
    // category as its two parameters, and returns the IAX04 column.
    data::PickRequest request{SqlDictionaryPicker,
                              Trim(text),
                              {Variant(m_institution), Variant(m_kind.dictionaryCategory)},
                              {"IAX04"}};
    data::PickedRow picked;
    if (!m_context.Data().Pick(request, picked))
        return false;
    code = picked["IAX04"];
    return true;
}

bool CodeMatchEditor::Save() {
    if (!data::Loaded(m_list) || m_list.IsEmpty())
        throw VxError("当前没有数据可以操作！");
    // The code is trimmed and then cut with `Utf8Left` to `CodeSize`, so the row and the store
    // both get the same value.
    const std::string stored = Utf8Left(Trim(code), CodeSize);
    // The row shows the new code before the store runs: after a failure it keeps showing it
    // until the list is read again.
    m_list.Edit();
    m_list.SetFieldValue(m_kind.code, Variant(stored));
    m_list.Post();
    MemTable answer;
    // The current row's match id is sent along, so a row whose id is 0 gets a new match. The note
    // is stored empty and the flag as 0.
    m_context.Data().BoundRows(m_kind.sqlSave,
                               {{"IAA01", Variant(m_institution)},
                                {m_kind.matchId, Variant(data::CurrentInt(m_list, m_kind.matchId))},
                                {m_kind.subject, Variant(data::CurrentInt(m_list, m_kind.subject))},
                                {m_kind.code, Variant(stored)},
                                {m_kind.note, Variant(std::string())},
                                {m_kind.flag, Variant(0)}},
                               answer, m_kind.dialogCaption);
    // The answer row carries the stored match id; writing it into the row makes a later save
    // change this match instead of adding another.
    if (!answer.IsEmpty()) {
        m_list.Edit();
        m_list.SetFieldValue(m_kind.matchId, answer.FieldByName(m_kind.matchId).Value());
        m_list.Post();
    }
    if (!continueEditing)
        return true;
    m_context.Inform("保存完毕，继续编辑下一条！");
    // Moves only while the current record number is below the record count. On the last row the
    // list stays where it is and the same row is shown again.
    if (m_list.RecNo() < m_list.RecordCount())
        m_list.Next();
    Show();
    // Returning false keeps the dialog open on the row that `Show` just loaded.
    return false;
}

} // namespace vx::staffmatch
