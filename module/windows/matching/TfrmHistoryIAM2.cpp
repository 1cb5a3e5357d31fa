/*
 * Builds the modal history window over MatchHistory: a toolbar with delete and close, and a
 * read-only grid over the history table. The window owns its data port, a centre that refuses
 * every command, and the clerk context built from both, so MatchHistory runs without an insurance
 * driver. ShowHistory builds, loads and shows the window in one call, and returns before showing
 * it when Load fails.
 */
#include "windows/matching/TfrmHistoryIAM2.h"

#include "frame/ActionGuard.h"
#include "frame/TVxApplication.h"
#include "frame/forms/FormDisplay.h"
#include "frame/msgbox/TMsgBoxEx.h"
#include "grid/GridControl.h"
#include "grid/GridProxyModel.h"
#include "hostapi/Records.h"
#include "windows/common/ToolBars.h"
#include "windows/matching/MatchingGrids.h"
#include "windows/matching/MatchingSupport.h"

#include <QApplication>
#include <QBrush>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace vx {

namespace {

// Grid columns in display order with their captions; each is added read-only.
constexpr struct {
    const char* field;
    const char* caption;
} HistoryColumns[] = {
    {"IAM06", "状态"},
    {"IAM10", "对码有效开始时间"},
    {"BBY01", "医院项目ID"},
    {"BBY04", "医院项目编码"},
    {"BBY05", "医院项目名称"},
    {"BBY06", "医院规格"},
    {"BBY08", "医院基本单位"},
    {"BBE02", "医院项目厂家"},
    {"IAH01", "中心项目ID"},
    {"IAH04", "中心项目编码"},
    {"IAH05", "中心项目名称"},
    {"IAH14", "中心规格"},
    {"IAH16", "中心单位"},
    {"IAH32", "中心项目厂家"},
    {"IAH49", "中心开始日期IAH49"},
    {"IAH45", "中心更新日期IAH45"},
    {"IAH46", "中心截止日期"},
    {"IAM17", "中心单位换算"},
    {"IAM07", "备注"},
    {"IAM16", "对码时间"},
    {"BCE03", "对码人"},
};

/// A centre that is never asked: the history window sends no insurance command.
class NoCentre final : public windows::InsuranceCentre {
public:
    // Every command is reported as not provided and as not implemented, so nothing reaches an
    // insurance driver.
    core::CommandResult Execute(core::InsuranceCommand, int, std::string&) override {
        return core::CommandResult::NotProvided;
    }
    std::string LastError() const override { return {}; }
    int DefaultInstitution(vx::MemTable&) override { return 0; }
    bool Implements(core::InsuranceCommand, int) override { return false; }
    // With no parameter reader, ParamIsYes reads every matching parameter as false here.
    TIAJ1Reader* Params(int) override { return nullptr; }
};

// Fills only the answers the caller left empty. Information goes to the application message box.
// Confirmation goes to a Yes/No box owned by the window, and any result other than No counts as
// yes.
windows::ClerkUi WindowAnswers(QWidget* window, windows::ClerkUi ui) {
    if (!ui.inform)
        ui.inform = [](const std::string& text, const std::string&) {
            ShowAppMsgBox(text, hostapi::MsgStyle::Information);
        };
    if (!ui.confirm)
        ui.confirm = [window](const std::string& text) {
            // Only No keeps the row.
            return ShowMsgBoxOwned(window, text, {}, matching::HistoryCaption, {},
                                   hostapi::MsgStyle::Information | hostapi::MsgStyle::YesNo) !=
                   hostapi::MsgResult::No;
        };
    return ui;
}

} // namespace

// Members are built in declaration order: the ui and the data port exist before the context that
// refers to them, and the context exists before MatchHistory. Null data falls back to the host
// data port.
TfrmHistoryIAM2::TfrmHistoryIAM2(QWidget* parent, bool deletable,
                                 std::unique_ptr<data::DataPort> data, windows::ClerkUi ui)
    : TDForm(parent), m_ui(WindowAnswers(this, std::move(ui))),
      m_data(data ? std::move(data) : windows::MakeHostDataPort()),
      m_centre(std::make_unique<NoCentre>()),
      m_context(*m_data, *m_centre, m_ui, matching::HistoryCaption),
      m_history(std::make_unique<matching::MatchHistory>(m_context, deletable)) {
    setWindowTitle(QString::fromUtf8(matching::HistoryCaption));
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = windows::MakeToolBar(Body(), "dxBarManager1Bar1", "");
    m_delete = new QAction(QString::fromUtf8("删除历史对码信息"), this);
    m_delete->setObjectName("btnDelIAM2");
    // Without the delete right, the action stays on the bar but is disabled.
    m_delete->setEnabled(deletable);
    bar->addAction(m_delete);
    ConnectAction(m_delete, this, [this] { DeleteCurrent(); });
    auto* close = new QAction(QString::fromUtf8("关闭"), this);
    close->setObjectName("btnClose");
    bar->addAction(close);
    ConnectAction(close, this, [this] { done(hostapi::MsgResult::Ok); });
    layout->addWidget(bar);

    MemTable& rows = m_history->kbmHistory;
    m_grid = matching::MakeListGrid(Body(), "cxGrid1DBTableView1", rows, /*allColumns*/ false);
    for (const auto& c : HistoryColumns)
        m_grid->View().AddColumn(c.field, QString::fromUtf8(c.caption)).editing = false;
    m_grid->View().NotifyChanged();
    // The IAM06 column shows the review-state text, e.g. 2 as "审核通过"; an unknown state is blank.
    // Other columns keep their text.
    m_grid->DisplayModel().SetCellText([this](int row, int column, const QString& text) {
        const MemTable& list = m_history->kbmHistory;
        if (column == list.FieldIndex("IAM06"))
            return QString::fromStdString(matching::StateText(list.ValueAt(row, column).AsInt()));
        return text;
    });
    // Only the text colour is set: rows in state 4 (deleted) are red and all others black. A table
    // without IAM06 shows every row black.
    m_grid->DisplayModel().SetRowLook([this](int row, int role) -> QVariant {
        if (role != Qt::ForegroundRole)
            return {};
        const MemTable& list = m_history->kbmHistory;
        const int state = list.FieldIndex("IAM06");
        const bool deleted =
            state >= 0 && list.ValueAt(row, state).AsInt() == int(matching::MatchState::Deleted);
        return QBrush(deleted ? Qt::red : Qt::black);
    });
    layout->addWidget(m_grid, 1);
    matching::AddGridServices(*this, *m_grid, matching::HistoryCaption, {});
    // The dialog's own buttons are hidden; the toolbar's close ends the window with Ok.
    OkButton()->hide();
    CancelButton()->hide();
    resize(1000, 480);
}

TfrmHistoryIAM2::~TfrmHistoryIAM2() = default;

bool TfrmHistoryIAM2::Load(int institution, int item, const std::string& itemName) {
    return m_history->Load(institution, item, itemName);
}

void TfrmHistoryIAM2::DeleteCurrent() {
    // Nothing happens while the history table is closed or no grid row is selected.
    if (!m_history->kbmHistory.Active() ||
        m_grid->TableView()->selectionModel()->selectedRows().isEmpty())
        return;
    // MatchHistory does the deletion, stamped with the current time and the operator's name and
    // number.
    m_history->DeleteCurrent(DateTime::Now(), VXUserInfo::EmpName(), VXUserInfo::EmpNo());
    // Repaints the view so the row's new state shows in its text colour.
    m_grid->TableView()->viewport()->update();
}

void TfrmHistoryIAM2::ShowHistory(int institution, int item, const std::string& itemName,
                                  bool deletable) {
    // The window is parented to the active window and lives on the stack only for the modal run.
    TfrmHistoryIAM2 window(QApplication::activeWindow(), deletable);
    if (!window.Load(institution, item, itemName))
        return;
    ShowFormModal(window);
}

} // namespace vx
