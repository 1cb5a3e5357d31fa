#pragma once
// The insurance panel as a vertical grid: one caption and one editor per row of
// OutCheckoutPanel. Editors are named after their field (IAA01, IAB02, …) inside the panel;
// 保险机构, 分管机构 and 医疗类别 are lists, 医保疾病名称 has a button that opens the picker.
#include <QWidget>

#include <functional>
#include <map>
#include <string>

class QComboBox;
class QLineEdit;

namespace vx {

class MemTable;
class OutCheckoutPanel;

class OutCheckoutPanelView final : public QWidget {
public:
    /// `institutions`: the kbmIAA1 rows (IAA01, IAA03).
    OutCheckoutPanelView(OutCheckoutPanel& panel, vx::MemTable& institutions, QWidget* parent);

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
    void Store(const std::string& field, const QString& text);
    /// Store of typed text; refused text puts the row's value back before the error goes on.
    void StoreTyped(const std::string& field, const QString& text);
    /// The row's value as shown (money with two decimals).
    QString ValueText(const std::string& field) const;
    void ShowValue(const std::string& field);
    static void FillCombo(QComboBox& box, vx::MemTable& rows, const char* valueField,
                          const char* textField, const QString& current);

    OutCheckoutPanel& m_panel;
    vx::MemTable& m_institutions;
    std::map<std::string, QWidget*> m_editors;
    bool m_refreshing = false;
};

} // namespace vx
