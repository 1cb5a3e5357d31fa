#pragma once
// The match history of one hospital item for one institution, with the deletion that marks a
// row deleted and notes who did it and when. The rules live in MatchHistory.
#include "frame/forms/TDForm.h"
#include "windows/WindowPorts.h"
#include "windows/common/ClerkContext.h"
#include "windows/matching/MatchHistory.h"

#include <memory>
#include <string>

class QAction;

namespace vx::widgets {
class GridControl;
}

namespace vx {

class TfrmHistoryIAM2 : public TDForm {
    Q_OBJECT
public:
    /// Null `data` is the production port.
    TfrmHistoryIAM2(QWidget* parent, bool deletable, std::unique_ptr<data::DataPort> data = {},
                    windows::ClerkUi ui = {});
    ~TfrmHistoryIAM2() override;

    /// Loads the history; false (after saying so) when the item has none.
    bool Load(int institution, int item, const std::string& itemName);
    /// Marks the current row deleted (btnDelIAM2).
    void DeleteCurrent();

    matching::MatchHistory& History() { return *m_history; }
    widgets::GridControl& Grid() { return *m_grid; }
    QAction* DeleteAction() const { return m_delete; }

    /// The history window of the matching window: shown only when the item has history.
    static void ShowHistory(int institution, int item, const std::string& itemName, bool deletable);

private:
    windows::ClerkUi m_ui;
    std::unique_ptr<data::DataPort> m_data;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    windows::ClerkContext m_context;
    std::unique_ptr<matching::MatchHistory> m_history;
    widgets::GridControl* m_grid = nullptr;
    QAction* m_delete = nullptr;
};

} // namespace vx
