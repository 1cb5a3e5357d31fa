#pragma once
// The generic code mapping window (window 13): the mapping categories of an interface platform
// as a tree, the hospital records of the chosen category with their mappings, and the strip
// that maps the current record. The rules live in CodeMatchLogic.
#include "windows/codematch/CodeMatchLogic.h"
#include "windows/common/ClerkForm.h"

#include <memory>
#include <string>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolBar;
class QTreeWidget;

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmMatch : public windows::ClerkForm {
    Q_OBJECT
public:
    static constexpr int CommandId = 13;

    explicit TfrmMatch(QWidget* parent = nullptr,
                       std::unique_ptr<windows::InsuranceCentre> centre = {},
                       std::unique_ptr<data::DataPort> data = {});
    ~TfrmMatch() override;

    codematch::CodeMatchLogic& Logic() { return *m_logic; }
    void RefreshView() override;
    void SetUi(windows::ClerkUi ui, codematch::CodeMatchUi windowUi = {});

    QTreeWidget& CategoryTree() { return *m_tree; }
    widgets::GridControl& RecordGrid() { return *m_records; }
    /// Makes the category `id` current, as a click on its tree node does.
    void ChooseCategory(int id);
    /// The host's opening text: "Query=Matched" or "Query=Unmatched" lists the first category.
    void ApplyCommandText(const std::string& text) override;

protected:
    void AfterConstruction() override;
    void TakeInput() override;

private:
    void FocusControl(const std::string& control) override;
    codematch::CodeMatchUi WindowUi();
    QToolBar* BuildBar();
    QWidget* BuildRecords(QWidget* parent);
    QWidget* BuildStrip(QWidget* parent);
    void FillPlatforms();
    void FillTree();
    void Busy(const std::string& text);

    std::unique_ptr<codematch::CodeMatchLogic> m_logic;
    QComboBox* m_platform = nullptr;
    QTreeWidget* m_tree = nullptr;
    widgets::GridControl* m_records = nullptr;
    QLineEdit* m_recordKey = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_explain = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_until = nullptr;
    QLabel* m_wait = nullptr;
    bool m_filling = false;
    std::string m_openText; ///< applied once the window has its categories
};

} // namespace vx
