#pragma once
// 保险收费项目: the edit dialog of one catalogue item, its pages bound to the single row of the
// dialog's own catalogue record (CatalogueItemEditor holds the rules). 保存 stores the item
// and, with ckbContinue ticked, goes on with the next item or a new one; 关闭 closes.
#include "frame/forms/TDForm.h"
#include "windows/catalogue/CatalogueItemEditor.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QTabWidget;

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmVXInsurance_IAH1_Edit : public TDForm {
    Q_OBJECT
public:
    /// `institutions` is the window's list for the institution box; `list` its catalogue list.
    TfrmVXInsurance_IAH1_Edit(const windows::ClerkContext& context, int institution,
                              catalogue::EditMode mode, const MemTable& institutions,
                              MemTable& list, QWidget* parent = nullptr);
    ~TfrmVXInsurance_IAH1_Edit() override;

    catalogue::CatalogueItemEditor& Editor() { return m_editor; }
    /// The editor of a field ("IAH04", "IAH24.0" and "IAH24.1" for the two restrictions).
    QWidget* FieldWidget(const std::string& field) const;
    QCheckBox* ckbContinue = nullptr;
    QTabWidget* pgcPages = nullptr;

    /// The record's values into the editors.
    void LoadFields();
    /// The editors' values into the record.
    void StoreFields();

protected:
    bool ValidateOK() override;

private:
    enum class Kind { Text, Memo, Money, Date, Check, Code, Number };
    struct Binding {
        std::string field;
        Kind kind;
        QWidget* widget;
    };
    QWidget* BasicPage();
    QWidget* ClassPage();
    QWidget* LimitPage();
    QWidget* CodePage();
    QWidget* MemoPage(const char* field);
    QWidget* Bind(QWidget* parent, const char* field, Kind kind);
    QComboBox* BindList(QWidget* parent, const char* field, MemTable& list, const char* code,
                        const char* text, Kind kind);
    void FillList(QComboBox& box, const MemTable& list, const char* code, const char* text);
    void FocusField(const std::string& field);
    void ShowCaptions();

    // The dialog's own answers (focus on its fields) over the window's; the editor uses them.
    windows::ClerkUi m_ui;
    windows::ClerkContext m_context;
    catalogue::CatalogueItemEditor m_editor;
    std::vector<Binding> m_bindings;
    struct ListBox {
        QComboBox* box;
        MemTable* list;
        const char* code;
        const char* text;
    };
    std::vector<ListBox> m_lists;
    QCheckBox* m_childOnly = nullptr;
    QCheckBox* m_residentOnly = nullptr;
    widgets::GridControl* m_classGrid = nullptr;
    widgets::GridControl* m_ratioGrid = nullptr;
    bool m_loading = false;
};

} // namespace vx
