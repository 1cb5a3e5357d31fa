#pragma once
// The data browse window: any memory table, read-only, to look at or to choose one row from.
// The caller keeps the table; the window remembers a title (the export's file name) and the
// name its grid layout is stored under.
#include "frame/forms/TDForm.h"

#include <string>

namespace vx {
class MemTable;
}

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmShowDataSet : public TDForm {
    Q_OBJECT
public:
    static constexpr const char* DefaultCaption = "数据浏览";

    explicit TfrmShowDataSet(QWidget* parent = nullptr);
    ~TfrmShowDataSet() override;

    /// Binds the grid to `table` (one column per field), applies the stored layout of
    /// `layoutName` and hides the host's busy text. `caption` (when given) replaces `title` as
    /// the window's caption.
    void Setup(vx::MemTable& table, const std::string& title, const std::string& caption,
               const std::string& layoutName);
    /// Show mode: one "关闭(&C)" button.
    void SetShowOnly();

    widgets::GridControl& Grid() { return *m_grid; }
    const std::string& Title() const { return m_title; }
    const std::string& LayoutName() const { return m_layoutName; }

    /// Shows `table` modally.
    static void ShowTable(vx::MemTable& table, const std::string& title,
                          const std::string& caption = {}, const std::string& layoutName = {});
    /// Lets the user choose a row; true for OK or a double click, the table's cursor on the row.
    static bool ChooseRow(vx::MemTable& table, const std::string& title,
                          const std::string& caption = {}, const std::string& layoutName = {});

private:
    widgets::GridControl* m_grid = nullptr;
    vx::MemTable* m_table = nullptr;
    std::string m_title, m_layoutName;
};

} // namespace vx
