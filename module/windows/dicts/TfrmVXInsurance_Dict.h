#pragma once
// The insurance base dictionary window (window 9): per top-level institution the category
// tree on the left and the selected node's items on the right, items and categories added,
// changed and deleted in the dictionary dialog, and the download of the dictionaries. The
// rules live in DictLogic; this class draws the tree from its nodes and runs every command
// through the frame's guard.
#include "windows/common/ClerkForm.h"
#include "windows/dicts/DictLogic.h"

#include <map>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmVXInsurance_Dict : public windows::ClerkForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 9;
    /// Null collaborators are the production ones: the module's insurance adapter, CoreDM
    /// with the host's picker.
    explicit TfrmVXInsurance_Dict(QWidget* parent = nullptr,
                                  std::unique_ptr<windows::InsuranceCentre> centre = {},
                                  std::unique_ptr<data::DataPort> data = {});
    ~TfrmVXInsurance_Dict() override;

    dicts::DictLogic& Logic() { return *m_logic; }
    void RefreshView() override;
    /// Replaces the clerk's answers and the window side (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui, dicts::Ui windowUi = {});
    /// "Node=<name>": the first node of that name is selected, its parents expanded.
    void ApplyCommandText(const std::string& text) override;

    QTreeWidget& Tree() { return *m_tree; }
    widgets::GridControl& Grid() { return *m_grid; }
    /// The tree item that shows `node`; null when it is not drawn.
    QTreeWidgetItem* ItemOf(const dicts::DictNode* node) const;

protected:
    void AfterConstruction() override;

private:
    void FocusControl(const std::string& control) override;
    dicts::Ui WindowUi();
    void BuildBar();
    void DrawTree();
    void AddItems(QTreeWidgetItem* parent, dicts::DictNode& node);
    void ShowColumns();
    void ShowCommands();
    void ExpandAll(bool expand);
    void SelectByName(const std::string& name);

    std::unique_ptr<dicts::DictLogic> m_logic;
    QComboBox* m_institution = nullptr;
    QTreeWidget* m_tree = nullptr;
    widgets::GridControl* m_grid = nullptr;
    QLabel* m_wait = nullptr;
    std::map<QTreeWidgetItem*, dicts::DictNode*> m_nodes;
    int m_drawnVersion = -1;
    const dicts::DictTable* m_shownTable = nullptr;
    bool m_filling = false;
    bool m_opened = false;
    std::string m_openText;
};

} // namespace vx
