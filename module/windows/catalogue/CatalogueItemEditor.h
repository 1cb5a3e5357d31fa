#pragma once
// What the edit dialog of a catalogue item does, without widgets: the dialog's own catalogue
// record holding the one item being edited, the institution's lists its boxes choose from,
// the input codes of the names, the reimbursement class with its ratios, and saving with the
// check for a code the catalogue already has.
//
// Call order: construct, Show, then the clerk's edits (through Record()) and Save until it
// answers true or the clerk closes the dialog.
#include "memtable/MemTable.h"
#include "tables/TIAH1Helper.h"
#include "windows/catalogue/CatalogueSupport.h"
#include "windows/common/ClerkContext.h"

#include <functional>
#include <memory>
#include <string>

namespace vx::catalogue {

/// The dialog's side. Unset: names get no input codes, no page is shown.
struct EditorUi {
    /// The input code of a name: kind 1 pinyin initials, 2 five-stroke code.
    std::function<std::string(const std::string& text, int kind)> inputCode;
    /// Shows the first page (before a check may focus one of its fields).
    std::function<void()> showFirstPage;
};

class CatalogueItemEditor {
public:
    static constexpr const char* Caption = "保险收费项目";

    /// `list` is the window's list (kbmIAH1): the item edited or copied is its current row.
    CatalogueItemEditor(const windows::ClerkContext& context, EditorUi ui, int institution,
                        EditMode mode, MemTable& list);

    /// The institution's lists, then the record: the list's current item (edit), a copy of it
    /// without its id (add by copy) or an empty item (add).
    void Show();
    /// "保险收费项目-编辑" or "保险收费项目-新增".
    std::string WindowCaption() const;
    /// The caption of ckbContinue; empty when it is hidden (editing a list of fewer than 2).
    const std::string& ContinueCaption() const { return m_continueCaption; }
    /// ckbContinue.
    bool continueAfterSave = false;

    /// IAH05 or IAH06 changed: their input codes follow.
    void NameChanged(const std::string& field);
    /// Enter in 自费编码: the picker over the institution's items; the picked code is taken.
    void PickOwnCode(const std::string& text);
    /// A double click in the class grid: its class becomes the item's.
    void ChooseClassFromGrid();
    /// The class box changed: the class grid moves to it.
    void ClassChanged();
    /// The class grid moved: the ratios of its class.
    void ClassGridMoved();

    /// 保存: checks, asks about a code the catalogue has, stores. True when the dialog closes
    /// (saved and not continuing); false when it stays open (continuing, or No answered).
    bool Save();
    /// Whether anything was stored since Show.
    bool Saved() const { return m_saved; }

    TIAH1Helper& Record() { return *m_record; }
    EditMode Mode() const { return m_mode; }
    int Institution() const { return m_institution; }

    MemTable kbmIAE1;  ///< payment types (2167)
    MemTable kbmIAF1;  ///< fee classes (2168)
    MemTable kbmIAG1;  ///< charge categories (2207)
    MemTable kbmIAW1;  ///< reimbursement classes (2169), the class grid
    MemTable kbmIAV1;  ///< ratios of the class grid's class (2171)
    MemTable kbmIAK25; ///< person classes (2263)

private:
    /// The record holds the list's current item, being edited.
    void TakeListRow(bool asCopy);
    void AppendEmpty();
    void CheckFilled(const char* field, const char* message);
    /// Modes add and add by copy: false when the code exists and the clerk answers No.
    bool NewCodeAccepted();

    const windows::ClerkContext& m_context;
    EditorUi m_ui;
    int m_institution;
    EditMode m_mode;
    MemTable& m_list;
    std::unique_ptr<TIAH1Helper> m_record;
    std::string m_continueCaption;
    bool m_saved = false;
    bool m_moving = false; ///< the class grid is being moved by the class box
};

} // namespace vx::catalogue
