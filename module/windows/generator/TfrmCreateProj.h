#pragma once
// The driver project generator ("医保源码生成器"): the institution, the folder the project goes
// to, the linked targets to check and the two templates as editable pages; 生成源码 writes the
// project. The rules live in CreateProjLogic and the generator's engine.
#include "frame/forms/TVxForm.h"
#include "windows/generator/CreateProjLogic.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;

namespace vx {

class TfrmCreateProj : public TVxForm {
    Q_OBJECT
public:
    /// `packageDir`: the folder of the system's package file; empty: the host's program folder.
    TfrmCreateProj(QWidget* parent, const driverproject::Institution& institution,
                   std::string packageDir = {});
    ~TfrmCreateProj() override;

    CreateProjLogic& Logic() { return *m_logic; }
    /// Replaces the developer's answers (tests); unset ones stay the dialog's.
    void SetUi(windows::ClerkUi ui);
    /// The folder browser; nullopt when cancelled. Unset: the system's folder dialog.
    std::function<std::optional<std::string>()> askFolder;

    QAction* GenerateAction() const { return m_generate; }
    QTabWidget& Pages() { return *m_pages; }
    QLineEdit& Folder() { return *edtFolder; }
    /// The check list of group `index` (0 the shared targets, 1 the insurance ones).
    QListWidget& Units(int index);
    QPlainTextEdit& MainTemplate() { return *memMain; }
    QPlainTextEdit& ProjectTemplate() { return *memProject; }
    /// Runs the folder browser as its button does.
    void BrowseFolder();

private:
    QWidget* BuildBasePage();
    QWidget* BuildUnitsPage();
    QPlainTextEdit* BuildTemplatePage(const char* name, const std::string& text);
    windows::ClerkUi DialogUi();
    /// The folder, checked targets and template texts as the pages show them now.
    void TakeInput();
    void Generate();

    std::unique_ptr<CreateProjLogic> m_logic;
    QAction* m_generate = nullptr;
    QTabWidget* m_pages = nullptr;
    QLineEdit* edtFolder = nullptr;
    QCheckBox* chkMiddleDb = nullptr;
    std::vector<QListWidget*> m_unitLists;
    QPlainTextEdit* memMain = nullptr;
    QPlainTextEdit* memProject = nullptr;
};

} // namespace vx
