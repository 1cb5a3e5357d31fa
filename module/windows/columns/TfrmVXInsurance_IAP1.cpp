/*
 * Builds the column definition window around a ColumnsLogic: a toolbar whose commands call the
 * logic, an institution box, a one-entry object box, and two pages holding the column grid and the
 * generated script. The grid is bound directly to the logic's kbmIAP1, so the logic's edits show
 * without copying. WindowUi hands the logic a centred wait label and a way to open a grid cell for
 * typing. CommandChanged raises unless the connection is on the development catalog.
 * AfterConstruction opens the logic, loads the saved grid layout and fills the institution box;
 * m_filling keeps that fill from reloading the rows.
 */
#include "windows/columns/TfrmVXInsurance_IAP1.h"

#include "frame/ActionGuard.h"
#include "frame/TVxApplication.h"
#include "grid/GridControl.h"
#include "grid/GridProxyModel.h"
#include "services/GridLayout.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/InstitutionBox.h"
#include "windows/common/QtText.h"
#include "windows/common/ToolBars.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace vx {

namespace {

using windows::Q;

} // namespace

TfrmVXInsurance_IAP1::TfrmVXInsurance_IAP1(QWidget* parent,
                                           std::unique_ptr<windows::InsuranceCentre> centre,
                                           std::unique_ptr<data::DataPort> data)
    : ClerkForm(parent, columns::Caption) {
    // Missing collaborators are replaced by the host's adapter centre and data port. WindowUi's
    // callbacks only capture this and touch m_wait and the grid when called, which is after the
    // constructor has built them.
    m_logic = std::make_unique<columns::ColumnsLogic>(
        DefaultUi(), WindowUi(), centre ? std::move(centre) : windows::MakeAdapterCentre(),
        data ? std::move(data) : windows::MakeHostDataPort());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = windows::MakeToolBar(Body(), "ToolBar");
    columns::ColumnsLogic& logic = *m_logic;
    AddCommand(bar, "act_New", "新增(&N)", [&logic] { logic.NewRow(); });
    AddCommand(bar, "act_Delete", "删除(&D)", [&logic] { logic.DeleteRow(); });
    AddCommand(bar, "act_Save", "保存(&S)", [&logic] { logic.Save(); });
    AddCommand(bar, "act_Script", "生成SQL脚本(&G)", [this] {
        // The page shows what was built, also when it stopped at an unsaved row.
        struct Show {
            TfrmVXInsurance_IAP1& window;
            ~Show() {
                window.m_script->setPlainText(Q(window.m_logic->Script()));
                window.m_pages->setCurrentIndex(1);
            }
        } show{*this};
        m_logic->GenerateScript();
    });
    bar->addSeparator();
    auto* close = new QAction(Q("关闭(&C)"), this);
    close->setObjectName("act_Close");
    bar->addAction(close);
    ConnectAction(close, this, [this] { done(0); });
    layout->addWidget(bar);

    auto* top = new QHBoxLayout();
    top->setContentsMargins(4, 4, 4, 4);
    top->addWidget(new QLabel(Q("保险机构"), Body()));
    m_institution = new QComboBox(Body());
    m_institution->setObjectName("cmbIAA1");
    m_institution->setMinimumWidth(220);
    top->addWidget(m_institution);
    top->addWidget(new QLabel(Q("对象"), Body()));
    m_object = new QComboBox(Body());
    m_object->setObjectName("cmbTable");
    // The only object: the caption is shown, ObjectName is the item's data.
    m_object->addItem(Q(columns::ObjectCaption), Q(columns::ObjectName));
    top->addWidget(m_object);
    top->addStretch(1);
    layout->addLayout(top);
    ConnectGuarded(m_institution, &QComboBox::currentIndexChanged, this, [this] {
        // RefreshView sets the index itself; without this test that programmatic change would
        // reload the rows while the box is being filled.
        if (!m_filling)
            Run([this] { m_logic->ChooseInstitution(m_institution->currentData().toInt()); });
    });

    m_pages = new QTabWidget(Body());
    m_pages->setObjectName("pgcPages");
    BuildGrid();
    m_pages->addTab(m_grid, Q("数据列定义"));
    m_script = new QPlainTextEdit(m_pages);
    m_script->setObjectName("memScript");
    m_script->setReadOnly(true);
    m_pages->addTab(m_script, Q("生成脚本"));
    layout->addWidget(m_pages, 1);

    // Not placed in a layout; busyText sizes, centres and raises it by hand.
    m_wait = new QLabel(Body());
    m_wait->setObjectName("lblWait");
    m_wait->setFrameShape(QFrame::Box);
    m_wait->setMargin(12);
    m_wait->setAutoFillBackground(true);
    m_wait->hide();
    resize(1000, 560);
}

TfrmVXInsurance_IAP1::~TfrmVXInsurance_IAP1() = default;

void TfrmVXInsurance_IAP1::BuildGrid() {
    m_grid = new widgets::GridControl(Body());
    m_grid->setObjectName("cxGrid1");
    MemTable& rows = m_logic->kbmIAP1;
    m_grid->SetDataSet(&rows);
    widgets::GridView& view = m_grid->View();
    struct Spec {
        const char* field;
        const char* caption;
        int width;
    };
    for (const Spec& spec :
         {Spec{"ROWNR", "次序", 60}, Spec{"IAP05", "字段名", 140}, Spec{"IAP06", "中文名", 160},
          Spec{"IAP07", "数据类型", 90}, Spec{"IAP08", "精度(长度)", 90},
          Spec{"IAP09", "小数位", 70}, Spec{"IAP10", "默认值", 120}, Spec{"IAP11", "说明", 240}})
        view.AddColumn(spec.field, Q(spec.caption)).width = spec.width;
    // Counts the ROWNR cells.
    view.AddFooterItem(*view.ColumnByField("ROWNR"), widgets::SummaryKind::Count, Q("共0个字段"));
    view.Options().footer = true;
    view.NotifyChanged();
    m_grid->TableView()->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->TableView()->setSelectionMode(QAbstractItemView::SingleSelection);
    // The type shows its name; it is typed as its number (1 Int, 2 Numeric, 3 Varchar,
    // 4 DateTime).
    m_grid->DisplayModel().SetCellText([this](int row, int column, const QString& text) {
        const MemTable& table = m_logic->kbmIAP1;
        // Null cells and every other column keep their raw text.
        if (column != table.FieldIndex("IAP07") || table.ValueAt(row, column).IsNull())
            return text;
        const int type = table.ValueAt(row, column).AsInt();
        // A stored 3 shows as TypeNames[2], "Varchar"; values outside 1 to 4, such as 5, stay as
        // the number.
        return type >= 1 && type <= 4 ? Q(columns::TypeNames[type - 1]) : text;
    });
    windows::AddGridMenu(*this, *m_grid, columns::Caption,
                         {{"导出(&X)", windows::GridMenuAction::Export},
                          {"编辑布局", windows::GridMenuAction::EditLayout}});
}

columns::Ui TfrmVXInsurance_IAP1::WindowUi() {
    columns::Ui ui;
    ui.busyText = [this](const std::string& text) {
        m_wait->setText(Q(text));
        m_wait->setVisible(!text.empty());
        if (!text.empty()) {
            m_wait->adjustSize();
            // Centres the label: with a 1000-wide body and a 200-wide label, x is (1000 - 200) / 2
            // = 400.
            m_wait->move((Body()->width() - m_wait->width()) / 2,
                         (Body()->height() - m_wait->height()) / 2);
            m_wait->raise();
            m_wait->repaint();
        }
    };
    // The "cxGrid1." prefix sends FocusControl down its grid-column branch.
    ui.editCell = [this](const std::string& field) { FocusControl("cxGrid1." + field); };
    return ui;
}

void TfrmVXInsurance_IAP1::SetUi(windows::ClerkUi ui) {
    m_logic->SetClerkUi(MergedUi(std::move(ui)));
}

void TfrmVXInsurance_IAP1::CommandChanged() {
    TVxApplication* bridge = AppBridgePtr();
    // Without a bridge both texts are empty, so the check raises and the window does not open.
    columns::CheckDevelopmentDatabase(bridge ? bridge->GetConnectionString() : std::string(),
                                      bridge ? bridge->GetUserInfo().UserName : std::string());
}

void TfrmVXInsurance_IAP1::AfterConstruction() {
    TCForm::AfterConstruction();
    RunGuarded(this, [this] {
        m_logic->Open();
        module::LoadGridLayout(m_grid->View());
        // Runs after Open so the box has the institutions and the first one is selected.
        RefreshView();
    });
}

void TfrmVXInsurance_IAP1::RefreshView() {
    m_filling = true;
    // The box is filled only once, while empty; later refreshes just reselect.
    if (m_institution->count() == 0)
        windows::FillInstitutionBox(*m_institution, m_logic->kbmIAA1);
    // An institution of 0 is not in the box, so findData gives -1 and the box shows no selection.
    m_institution->setCurrentIndex(m_institution->findData(m_logic->Institution()));
    m_filling = false;
}

void TfrmVXInsurance_IAP1::FocusControl(const std::string& control) {
    const auto dot = control.find('.');
    if (dot == std::string::npos) {
        if (auto* widget = findChild<QWidget*>(Q(control)))
            widget->setFocus();
        return;
    }
    // A grid column: the current row, that column, ready for typing.
    const std::string field = control.substr(dot + 1);
    QTableView* table = m_grid->TableView();
    const MemTable& rows = m_logic->kbmIAP1;
    const int column = rows.FieldIndex(field);
    // RecNo is 1 based; the source row is then mapped through the display model, which gives -1
    // when that row is not shown.
    const int shown = m_grid->DisplayModel().RowOfSource(rows.RecNo() - 1);
    // Switches back to the grid page in case the script page is in front.
    m_pages->setCurrentIndex(0);
    table->setFocus();
    if (column < 0 || shown < 0)
        return;
    const QModelIndex cell = m_grid->DisplayModel().index(shown, column);
    table->setCurrentIndex(cell);
    // Only editable cells are opened for typing; others just become current.
    if (m_grid->DisplayModel().flags(cell) & Qt::ItemIsEditable)
        table->edit(cell);
}

} // namespace vx
