#pragma once
// The institution window (window 1): the insurance institutions as a tree with the sub-centres
// of the selected one below, their edit dialogs, the import from the host's component
// registry, and on the development database the developer's actions (add and delete, the
// script exports, the driver project generator). The rules live in RegistryLogic and
// ScriptExport; this class lays out the lists and tool bars and runs every command through
// the frame's guard.
#include "windows/common/ClerkForm.h"
#include "windows/registry/RegistryLogic.h"
#include "windows/registry/ScriptExport.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QTreeWidget;

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmCreateProj;

class TfrmVXInsurance_IAA1 : public windows::ClerkForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 1;
    /// A null port is the production one (CoreDM).
    explicit TfrmVXInsurance_IAA1(QWidget* parent = nullptr,
                                  std::unique_ptr<data::DataPort> data = {});
    ~TfrmVXInsurance_IAA1() override;

    RegistryLogic& Logic() { return *m_logic; }
    void RefreshView() override;
    void CommandChanged() override;
    /// Replaces the administrator's answers (tests); unset ones stay the window's.
    void SetUi(windows::ClerkUi ui);

    /// The import's question; nullopt when cancelled. Unset: the host's input box.
    std::function<std::optional<std::string>()> askImportRange;
    /// The save dialog of an export: the file and, for the institution script, the target.
    /// False when cancelled. Unset: a file dialog whose filter chooses the target.
    std::function<bool(const std::string& defaultName, bool chooseTarget, std::string& path,
                       registry::ScriptTarget& target)>
        askScriptFile;

    /// Called with the driver project generator before it is shown (tests answer its questions).
    std::function<void(TfrmCreateProj&)> onGenerator;

    QTreeWidget& Tree() { return *m_tree; }
    widgets::GridControl& SubCentreGrid() { return *m_grid; }
    QAction* Action(const char* name) const;

protected:
    void AfterConstruction() override;

private:
    void BuildToolBars();
    void BuildLists();
    void FillTree();
    void FocusControl(const std::string& control) override;
    std::vector<std::pair<int, std::string>> InstitutionChoices(int except) const;

    void EditInstitution(bool adding);
    void EditSubCentre(bool adding);
    void ImportInstitutions();
    void ExportInstitution();
    void ExportProcedures();
    void GenerateSource();
    void ShowDevelopmentActions();

    std::unique_ptr<RegistryLogic> m_logic;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_treeFooter = nullptr;
    widgets::GridControl* m_grid = nullptr;
    QWidget* m_institutionBar = nullptr;
    QWidget* m_subCentreBar = nullptr;
    /// The dialog the logic's focus moves go to while it is open.
    QPointer<QWidget> m_dialog;
    int m_shownTreeVersion = -1;
    bool m_filling = false;
};

} // namespace vx
