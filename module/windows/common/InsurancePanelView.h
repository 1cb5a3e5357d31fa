#pragma once
// The insurance panel as a vertical grid: a caption line per category, then one caption and
// one editor per row of InsurancePanel. Editors are named after their field (IAA01, IAB02, …)
// inside the panel; 保险机构, 分管机构 and 医疗类别 are lists, 医保疾病名称 has a button that
// opens the picker, read-only rows show their value and take no typing.
#include <QWidget>

#include <functional>
#include <map>
#include <string>

class QComboBox;

namespace vx {
class MemTable;
}

namespace vx::windows {

class InsurancePanel;

class InsurancePanelView final : public QWidget {
public:
    /// `institutions`: the window's institution rows (IAA01, IAA03).
    InsurancePanelView(InsurancePanel& panel, MemTable& institutions, QWidget* parent);

    // Every handler of the panel runs inside the action guard: a failure shows a message.
    /// Called when the clerk picks another institution.
    std::function<void(int institution)> onInstitution;
    /// Called when the disease row's button is pressed, with the row's text.
    std::function<void(const std::string& text)> onDisease;

    /// Shows the panel's values and lists.
    void Refresh();
    /// Focuses the editor of `field`.
    void FocusField(const std::string& field);
    QWidget* Editor(const std::string& field) const;

private:
    QWidget* MakeEditor(const std::string& field, bool number, bool readOnly, int line);
    void Store(const std::string& field, const QString& text);
    /// Store of typed text; refused text puts the row's value back before the error goes on.
    void StoreTyped(const std::string& field, const QString& text);
    void ShowValue(const std::string& field);
    static void FillCombo(QComboBox& box, MemTable& rows, const char* valueField,
                          const char* textField, const QString& current);

    InsurancePanel& m_panel;
    MemTable& m_institutions;
    std::map<std::string, QWidget*> m_editors;
    bool m_refreshing = false;
};

} // namespace vx::windows
