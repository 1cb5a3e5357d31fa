#pragma once
// What the disease edit dialog does, without widgets: the dialog's own disease record holding
// the one disease being edited, the input codes of its name, and saving with the check for a
// code the catalogue already has. Editing writes back into the window's list every column the
// dialog holds, so the list shows what was stored.
//
// Call order: construct, Show, then the clerk's edits (through Record()) and Save until it
// answers true or the clerk closes the dialog.
#include "memtable/MemTable.h"
#include "tables/TIAD1Helper.h"
#include "windows/common/ClerkContext.h"
#include "windows/diseases/DiseaseSupport.h"

#include <functional>
#include <memory>
#include <string>

namespace vx::diseases {

/// The input code of a name: kind 1 pinyin initials, 2 five-stroke code. Unset: none.
using InputCode = std::function<std::string(const std::string& text, int kind)>;

class DiseaseEditor {
public:
    /// `list` is the window's list (kbmIAD1): the disease edited or copied is its current row.
    DiseaseEditor(const windows::ClerkContext& context, InputCode inputCode, int institution,
                  EditMode mode, MemTable& list);

    /// The record: the list's current disease (edit), a copy of it without its id (add by
    /// copy) or an empty disease (add).
    void Show();
    /// "保险疾病目录-编辑" or "保险疾病目录-新增".
    std::string WindowCaption() const;
    /// The caption of ckbContinue; empty when it is hidden (editing).
    std::string ContinueCaption() const;
    /// ckbContinue.
    bool continueAfterSave = false;

    /// 名称 changed: its input codes follow.
    void NameChanged();

    /// 保存: checks, asks about a code the catalogue has, stores. True when the dialog closes
    /// (saved and not continuing); false when it stays open (continuing, or No answered).
    bool Save();
    /// Whether anything was stored since Show.
    bool Saved() const { return m_saved; }

    TIAD1Helper& Record() { return *m_record; }
    EditMode Mode() const { return m_mode; }

private:
    void TakeListRow(bool asCopy);
    void AppendEmpty();
    void CheckFilled(const char* field, const char* message);
    /// Modes add and add by copy: false when the code exists and the clerk answers No.
    bool NewCodeAccepted();
    /// Editing: the list's row takes the record's columns and the names of its codes.
    void WriteBack();

    const windows::ClerkContext& m_context;
    InputCode m_inputCode;
    int m_institution;
    EditMode m_mode;
    MemTable& m_list;
    std::unique_ptr<TIAD1Helper> m_record;
    bool m_saved = false;
};

/// The text of a disease type (IAD09) or a sex (ABW01); "" for an unknown value.
std::string DiseaseTypeText(const std::string& value);
std::string SexText(const std::string& value);

} // namespace vx::diseases
