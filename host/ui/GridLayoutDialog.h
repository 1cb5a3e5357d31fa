#pragma once
// The host's dialog for a grid layout: one line per column (shown, field, caption, width, sum,
// count) with moving up and down, and the footer, indicator, row-number and group-box switches.
// The edits go into a GridLayoutEdit when the user confirms.
#include "ui/GridLayoutEdit.h"

#include <QDialog>

class QCheckBox;
class QTableWidget;

namespace vx::host {

class GridLayoutDialog final : public QDialog {
    Q_OBJECT

public:
    explicit GridLayoutDialog(const std::string& layoutXml, QWidget* parent = nullptr);

    GridLayoutEdit& Edit() { return m_edit; }
    QTableWidget* Table() const { return m_table; }
    QCheckBox* FooterBox() const { return m_footer; }
    QCheckBox* IndicatorBox() const { return m_indicator; }
    QCheckBox* RowNumberBox() const { return m_rowNumbers; }
    QCheckBox* GroupBoxBox() const { return m_groupBox; }
    void MoveSelected(int step);

    void accept() override;

private:
    void Fill();
    void Collect();

    GridLayoutEdit m_edit;
    QTableWidget* m_table;
    QCheckBox* m_footer;
    QCheckBox* m_indicator;
    QCheckBox* m_rowNumbers;
    QCheckBox* m_groupBox;
};

} // namespace vx::host
