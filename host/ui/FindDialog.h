#pragma once
// The host's find window: text, case, direction and current-column switches; "查找下一个"
// searches, "关闭" closes.
#include "services/FindDialogService.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace vx::host {

class FindDialog final : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(std::function<bool(const FindRequest&)> find, QWidget* parent = nullptr);

    FindRequest Request() const;
    QLineEdit* TextBox() const { return m_text; }
    /// One search with the current request; an unsuccessful dataset search says so.
    void FindNext();

private:
    std::function<bool(const FindRequest&)> m_find;
    QLineEdit* m_text = nullptr;
    QCheckBox* m_caseSensitive = nullptr;
    QCheckBox* m_currentColumn = nullptr;
    QRadioButton* m_forward = nullptr;
};

void RunFindDialog(const std::function<bool(const FindRequest&)>& find);

} // namespace vx::host
