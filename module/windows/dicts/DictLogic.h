#pragma once
// What the insurance base dictionary window does, without widgets: the institutions (top-level
// ones only), the category tree (DictTree) of the chosen institution, the item list of the
// selected node, the items and categories added, changed and deleted through the dialogs
// (DictEditor), and the download of the dictionaries by the insurance driver.
//
// Call order: construct with the collaborators, Open, then any operation. Failures are raised
// as vx::VxError with the text the clerk sees.
#include "windows/common/ClerkContext.h"
#include "windows/dicts/DictEditor.h"
#include "windows/dicts/DictTree.h"

#include <functional>
#include <memory>
#include <string>

namespace vx::dicts {

inline constexpr const char* Caption = "医保基础字典";
inline constexpr const char* PublicRootName = "公共字典";
inline constexpr const char* ExtendedRootName = "扩展字典";
inline constexpr const char* CategoryText = "医保字典分类";

/// The window side.
struct Ui {
    /// Runs the dialog of `request`; `result` tells what it saved.
    std::function<void(const EditRequest& request, EditResult& result)> edit;
    /// The busy text while the driver works; "" ends it.
    std::function<void(const std::string& text)> busyText;
    /// The host's input code of a text (kind 1 pinyin initials, 2 five-stroke).
    DictEditor::InputCode inputCode;
};

/// The commands the selected node offers.
struct Commands {
    bool addItem = false, editItem = false, deleteItem = false;
    bool addChild = false, addSibling = false, editCategory = false, deleteCategory = false;
    friend bool operator==(const Commands&, const Commands&) = default;
};

class DictLogic final {
public:
    /// `centre` and `data` must be set; the logic owns them for its lifetime.
    DictLogic(windows::ClerkUi clerkUi, Ui ui, std::unique_ptr<windows::InsuranceCentre> centre,
              std::unique_ptr<data::DataPort> data);
    DictLogic(const DictLogic&) = delete;
    DictLogic& operator=(const DictLogic&) = delete;

    void SetClerkUi(windows::ClerkUi ui) { m_clerkUi = std::move(ui); }
    void SetUi(Ui ui) { m_ui = std::move(ui); }

    /// The institutions and the fixed tree; the first top-level institution is chosen.
    void Open();
    int Institution() const { return m_institution; }
    /// The institution's classes and extended categories; the tree collapsed, nothing
    /// selected. 0 changes nothing.
    void ChooseInstitution(int institution);

    DictNode& PublicRoot() { return *m_public; }
    DictNode& ExtendedRoot() { return *m_extended; }
    DictNode& FeeRoot() { return *m_feeRoot; }
    /// Grows with every rebuild of a part of the tree (the window draws it again).
    int TreeVersion() const { return m_treeVersion; }

    /// Loads the node's items; null selects nothing.
    void Select(DictNode* node);
    DictNode* Selected() const { return m_selected; }
    const Commands& Offered() const { return m_commands; }
    /// The table whose columns the item list shows; null when it shows none.
    const DictTable* ListTable() const { return m_listTable; }

    void AddItem();
    void EditItem();
    void DeleteItem();
    void AddChildCategory();
    void AddSiblingCategory();
    void EditCategory();
    void DeleteCategory();
    void Download();

    data::DataPort& Data() { return *m_data; }
    windows::ClerkContext& Context() { return m_context; }

    vx::MemTable kbmIAA1;
    vx::MemTable kbmData; ///< the selected node's items

private:
    void BuildFixedTree();
    void BuildInstitutionTree();
    void RebuildClasses();
    void LoadItems(DictNode& node);
    void Reload();
    void Offer();
    bool Below(const DictNode& node, const DictNode& root) const;
    EditResult Edit(const EditRequest& request);
    EditRequest ItemRequest(EditMode mode) const;
    EditRequest CategoryRequest(EditMode mode, const DictNode* node) const;
    EditRequest ClassRequest(EditMode mode, int parent, int level) const;
    void AddExtendedCategory();
    void BusyText(const std::string& text);

    windows::ClerkUi m_clerkUi;
    Ui m_ui;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    std::unique_ptr<data::DataPort> m_data;
    windows::ClerkContext m_context;
    int m_institution = 0;
    std::unique_ptr<DictNode> m_public, m_extended;
    DictNode* m_feeRoot = nullptr;
    DictNode* m_selected = nullptr;
    const DictTable* m_listTable = nullptr;
    Commands m_commands;
    int m_treeVersion = 0;
    vx::MemTable m_loaded; ///< rows of a statement before they become nodes
};

} // namespace vx::dicts
