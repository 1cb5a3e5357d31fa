/*
 * A Qt window over CodeMatchLogic, made of a toolbar with menus and the platform box, a category
 * tree, the record grid with its search box, and the mapping strip. WindowUi turns the logic's
 * callbacks into message boxes, the category dialog, a save dialog and the wait label. RefreshView
 * copies the logic's state into the widgets, and TakeInput copies the strip edits back. m_filling
 * is set while the widgets are filled from code, so their change signals do not turn back into
 * logic calls.
 */
#include "windows/codematch/TfrmMatch.h"

#include "data/RowValues.h"
#include "frame/ActionGuard.h"
#include "frame/msgbox/TMsgBoxEx.h"
#include "grid/GridControl.h"
#include "grid/GridProxyModel.h"
#include "services/GridLayout.h"
#include "windows/codematch/Tfrm_ZAL1_Edit.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/DateEdits.h"
#include "windows/common/QtText.h"
#include "windows/common/ToolBars.h"
#include "windows/matching/MatchingGrids.h"
#include "windows/registry/ScriptExport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace vx {

namespace {

using windows::Q;

using Column = windows::ColumnSpec;

// The grid columns as pairs of field and caption. The ZAM13 column shows text instead of its
// number, through SetCellText in BuildRecords.
constexpr Column RecordColumns[] = {{"ID", "HIS项目ID"},         {"Code", "HIS项目编码"},
                                    {"Name", "HIS项目名称"},     {"Explain", "HIS项目说明"},
                                    {"ZAM04", "第三方项目编码"}, {"ZAM08", "第三方项目名称"},
                                    {"ZAM07", "第三方项目说明"}, {"ZAM05", "启用日期"},
                                    {"ZAM06", "有效日期"},       {"ZAM13", "状态"}};

// The menu is reached through a tool button that opens it on the first click. The toolbar action
// that holds the button is named after the menu plus "_Button".
QMenu* AddMenu(QWidget* owner, QToolBar* bar, const char* name, const char* caption) {
    auto* menu = new QMenu(Q(caption), owner);
    menu->setObjectName(name);
    auto* button = new QToolButton(bar);
    button->setText(menu->title());
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(button)->setObjectName(QString(name) + "_Button");
    return menu;
}

} // namespace

TfrmMatch::TfrmMatch(QWidget* parent, std::unique_ptr<windows::InsuranceCentre> centre,
                     std::unique_ptr<data::DataPort> data)
    : ClerkForm(parent, codematch::Caption) {
    // The logic is created before BuildBar, because the toolbar commands hold a reference to it. A
    // null centre or data port is replaced by the host's default.
    m_logic = std::make_unique<codematch::CodeMatchLogic>(
        DefaultUi(), WindowUi(), centre ? std::move(centre) : windows::MakeAdapterCentre(),
        data ? std::move(data) : windows::MakeHostDataPort());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildBar());
    auto* split = new QSplitter(Qt::Horizontal, Body());
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName("tvZAL1");
    m_tree->setHeaderLabels({Q("分类名称"), Q("HIS对照表名"), Q("分类ID")});
    m_tree->header()->setStretchLastSection(false);
    m_tree->setMinimumWidth(260);
    // The category id comes from the UserRole data that FillTree sets on column 0. Changes made
    // while filling, or with no item, are ignored.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_filling || !item)
            return;
        RunGuarded(this, [this, item] {
            Run([this, item] { ChooseCategory(item->data(0, Qt::UserRole).toInt()); });
        });
    });
    ConnectGuarded(m_tree, &QTreeWidget::itemDoubleClicked, this,
                   [this] { Run([this] { m_logic->EditCategory(); }); });
    split->addWidget(m_tree);
    split->addWidget(BuildRecords(split));
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    // Starting widths of 280 and 920 add up to the 1200 pixels the window is resized to below.
    split->setSizes({280, 920});
    layout->addWidget(split, 1);
    // The wait label lives over the body and stays hidden until Busy is given some text.
    m_wait = new QLabel(Body());
    m_wait->setObjectName("lblWait");
    m_wait->setAlignment(Qt::AlignCenter);
    m_wait->setStyleSheet("QLabel{background:#FFFFE1;border:1px solid #888;padding:8px;}");
    m_wait->hide();
    resize(1200, 720);
}

TfrmMatch::~TfrmMatch() = default;

codematch::CodeMatchUi TfrmMatch::WindowUi() {
    codematch::CodeMatchUi ui;
    ui.tell = [this](const std::string& text, const std::string& title, bool warning) {
        ShowMsgBoxOwned(this, text, {}, title, {},
                        warning ? hostapi::MsgStyle::Warning : hostapi::MsgStyle::Information);
    };
    // Only a Yes button answer counts as consent. Closing the box counts as No.
    ui.ask = [this](const std::string& text, const std::string& title) {
        return ShowMsgBoxOwned(this, text, {}, title, {},
                               hostapi::MsgStyle::Question | hostapi::MsgStyle::YesNo) ==
               hostapi::MsgResult::Yes;
    };
    ui.busy = [this](const std::string& text) { Busy(text); };
    ui.editCategory = [this](codematch::CategoryMode mode, codematch::CategoryDraft& draft,
                             const std::function<int(const codematch::CategoryDraft&)>& store) {
        return Tfrm_ZAL1_Edit::EditCategory(this, mode, draft, store);
    };
    // Proposes the name in the program's folder and adds the .sql suffix. A cancelled dialog gives
    // empty text, which ExportCategories reads as nothing to do.
    ui.savePath = [this](const std::string& name) {
        const QString folder = QCoreApplication::applicationDirPath();
        QFileDialog dialog(this, Q("导出"), folder + "/" + Q(name), Q("sql脚本(*.sql)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("sql");
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().first().toStdString()
                   : std::string();
    };
    ui.writeFile = [](const std::string& path, const std::string& text) {
        // The script goes to the hospital server's own tools, which read GBK.
        registry::WriteScriptFile(path, text, /*gbk*/ true);
    };
    return ui;
}

// The caller's tell, ask, editCategory, savePath and writeFile are passed through TakeIfSet over
// the window's own. busy is never taken from the caller, so it always stays the window's wait
// label.
void TfrmMatch::SetUi(windows::ClerkUi ui, codematch::CodeMatchUi windowUi) {
    m_logic->SetClerkUi(MergedUi(std::move(ui)));
    codematch::CodeMatchUi merged = WindowUi();
    TakeIfSet(merged.tell, windowUi.tell);
    TakeIfSet(merged.ask, windowUi.ask);
    TakeIfSet(merged.editCategory, windowUi.editCategory);
    TakeIfSet(merged.savePath, windowUi.savePath);
    TakeIfSet(merged.writeFile, windowUi.writeFile);
    m_logic->SetUi(std::move(merged));
}

QToolBar* TfrmMatch::BuildBar() {
    auto* bar = windows::MakeToolBar(Body(), "MainToolBar");
    codematch::CodeMatchLogic& logic = *m_logic;
    QMenu* categories = AddMenu(this, bar, "mnuCategory", "分类管理");
    AddCommand(categories, "actNewCategory", "新增分类", [&logic] { logic.NewCategory(false); });
    AddCommand(categories, "actNewChild", "新增子分类", [&logic] { logic.NewCategory(true); });
    AddCommand(categories, "actEditCategory", "编辑分类", [&logic] { logic.EditCategory(); });
    AddCommand(categories, "actDeleteCategory", "删除分类", [&logic] { logic.DeleteCategory(); });
    AddCommand(categories, "actExportCategory", "导出分类SQL",
               [&logic] { logic.ExportCategories(); });
    QMenu* query = AddMenu(this, bar, "mnuQuery", "对照查询");
    AddCommand(query, "actMatched", "已对照项目", [&logic] { logic.QueryMatched(); });
    AddCommand(query, "actUnmatched", "未对照项目", [&logic] { logic.QueryUnmatched(); });
    AddCommand(bar, "actDeleteMapping", "删除对照", [&logic] { logic.DeleteMapping(); });
    bar->addWidget(new QLabel(Q(" 接口机构 "), bar));
    m_platform = new QComboBox(bar);
    m_platform->setObjectName("cmbEAA01");
    m_platform->setMinimumWidth(180);
    bar->addWidget(m_platform);
    // Filling the box from FillPlatforms or RefreshView is ignored. A user's choice switches the
    // logic to the id stored as item data.
    ConnectGuarded(m_platform, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        if (m_filling)
            return;
        Run([this] { m_logic->SetPlatform(m_platform->currentData().toInt()); });
    });
    auto* close = new QAction(Q("关闭"), this);
    close->setObjectName("btnClose");
    bar->addAction(close);
    ConnectAction(close, this, [this] { done(0); });
    return bar;
}

QWidget* TfrmMatch::BuildRecords(QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* search = new QHBoxLayout();
    m_recordKey = AddSearchBox(*search, "edtRecordKey", "请输入编码、项目名称进行检索");
    AddSearchButton(
        *search, *m_recordKey, "btnRecordSearch", "检索",
        [this] { m_logic->SearchRecords(m_recordKey->text().trimmed().toStdString()); }, true);
    layout->addLayout(search);
    m_records = matching::MakeListGrid(panel, "GridZAM1DBV", m_logic->kbmZAM1, false);
    for (const Column& c : RecordColumns)
        m_records->View().AddColumn(c.field, Q(c.caption)).editing = false;
    m_records->View().NotifyChanged();
    // The column is found by name on every call, so the text follows the ZAM13 field wherever it
    // sits, and is skipped when the list lacks it.
    m_records->DisplayModel().SetCellText([this](int row, int column, const QString& text) {
        const MemTable& records = m_logic->kbmZAM1;
        if (column >= 0 && column == records.FieldIndex("ZAM13"))
            return Q(codematch::MappingStateText(records.ValueAt(row, column)));
        return text;
    });
    // Only the text colour of rows with ZAM13 = 1 is changed, to green. Other roles and unmapped
    // rows get an empty QVariant and keep the defaults.
    m_records->DisplayModel().SetRowLook([this](int row, int role) -> QVariant {
        const MemTable& records = m_logic->kbmZAM1;
        const int column = records.FieldIndex("ZAM13");
        if (role != Qt::ForegroundRole || column < 0)
            return {};
        const Variant state = records.ValueAt(row, column);
        return !state.IsNull() && state.AsInt() == 1 ? QVariant(QBrush(QColor(0, 128, 0)))
                                                     : QVariant();
    });
    matching::AddGridServices(*this, *m_records, "未命名", {});
    // A double-click on a record moves the cursor to the strip's name box, ready to search for the
    // external item.
    ConnectGuarded(m_records->TableView(), &QAbstractItemView::doubleClicked, this,
                   [this] { m_name->setFocus(); });
    layout->addWidget(m_records, 1);
    layout->addWidget(BuildStrip(panel));
    return panel;
}

QWidget* TfrmMatch::BuildStrip(QWidget* parent) {
    auto* strip = new QWidget(parent);
    strip->setObjectName("pnlStrip");
    auto* rows = new QVBoxLayout(strip);
    rows->setContentsMargins(4, 2, 4, 2);
    auto* first = new QHBoxLayout();
    auto* second = new QHBoxLayout();
    rows->addLayout(first);
    rows->addLayout(second);
    first->addWidget(new QLabel(Q("第三方项目名称"), strip));
    m_name = AddSearchBox(*first, "edtZAM08", "请输入编码、名称、拼音码检索");
    AddSearchButton(
        *first, *m_name, "btnExternalSearch", "检索",
        [this] { m_logic->SearchExternal(m_name->text().trimmed().toStdString()); }, true);
    const auto edit = [&](const char* name, const char* caption) {
        first->addWidget(new QLabel(Q(caption), strip));
        auto* box = new QLineEdit(strip);
        box->setObjectName(name);
        first->addWidget(box, 1);
        return box;
    };
    m_code = edit("edtZAM04", "第三方项目编码");
    m_explain = edit("edtZAM07", "第三方项目说明");
    // Enter in the code box moves to the explain box. Enter in the explain box then clicks save,
    // so the strip can be filled from the keyboard.
    connect(m_code, &QLineEdit::returnPressed, m_explain, qOverload<>(&QWidget::setFocus));
    second->addWidget(new QLabel(Q("对照启用日期"), strip));
    m_from = windows::MakeDateEdit(strip, "dtZAM05");
    second->addWidget(m_from);
    second->addWidget(new QLabel(Q("对照有效日期"), strip));
    m_until = windows::MakeDateEdit(strip, "dtZAM06");
    second->addWidget(m_until);
    second->addStretch(1);
    auto* save = new QPushButton(Q("保存对照信息"), strip);
    save->setObjectName("btnSaveMapping");
    ConnectButton(save, this, [this] { Run([this] { m_logic->SaveMapping(); }); });
    connect(m_explain, &QLineEdit::returnPressed, save, &QPushButton::click);
    second->addWidget(save);
    auto* clear = new QPushButton(Q("清空"), strip);
    clear->setObjectName("btnClearStrip");
    ConnectButton(clear, this, [this] { Run([this] { m_logic->ClearStrip(); }); });
    second->addWidget(clear);
    return strip;
}

// Open loads platforms and categories before the box is filled. OpenWithText uses the text that
// ApplyCommandText stored before this point. RefreshView runs last, so the widgets show the
// result.
void TfrmMatch::AfterConstruction() {
    ClerkForm::AfterConstruction();
    RunGuarded(this, [this] {
        m_logic->Open();
        FillPlatforms();
        module::LoadGridLayout(m_records->View());
        m_logic->OpenWithText(m_openText);
        RefreshView();
    });
}

void TfrmMatch::ApplyCommandText(const std::string& text) {
    m_openText = text;
}

// Moves the category list's cursor to the id. An unknown id, or an unloaded list, leaves both the
// list and the records as they were.
void TfrmMatch::ChooseCategory(int id) {
    MemTable& categories = m_logic->kbmZAL1;
    if (!data::Loaded(categories) || !categories.Locate("ZAL01", Variant(id)))
        return;
    m_logic->CategoryChanged();
}

// Each item keeps its EAA01 as item data, which RefreshView and the box's handler look up. If
// either column is missing, the box stays empty.
void TfrmMatch::FillPlatforms() {
    m_filling = true;
    m_platform->clear();
    const MemTable& platforms = m_logic->kbmEAA1;
    if (data::Loaded(platforms)) {
        const int id = platforms.FieldIndex("EAA01"), name = platforms.FieldIndex("EAA03");
        for (int row = 0; id >= 0 && name >= 0 && row < platforms.RecordCount(); ++row)
            m_platform->addItem(Q(platforms.ValueAt(row, name).AsText()),
                                platforms.ValueAt(row, id).AsInt());
    }
    m_filling = false;
}

// Two passes let a child that comes before its parent in the list still attach to it. For example,
// rows (1, NULL), (2, 1) and (3, 9) put 2 under 1, and 3 at the top because no row 9 exists.
void TfrmMatch::FillTree() {
    m_filling = true;
    m_tree->clear();
    const MemTable& categories = m_logic->kbmZAL1;
    std::map<int, QTreeWidgetItem*> items;
    std::vector<std::pair<int, int>> parents; // id, parent
    const int count = data::Loaded(categories) ? categories.RecordCount() : 0;
    for (int row = 0; row < count; ++row) {
        const auto value = [&](const char* name) {
            const int column = categories.FieldIndex(name);
            return column < 0 ? Variant() : categories.ValueAt(row, column);
        };
        const int id = value("ZAL01").AsInt();
        auto* item = new QTreeWidgetItem(
            {Q(value("ZAL03").AsText()), Q(value("ZAL02").AsText()), QString::number(id)});
        item->setData(0, Qt::UserRole, id);
        items[id] = item;
        parents.emplace_back(id, value("ZAL01A").IsNull() ? 0 : value("ZAL01A").AsInt());
    }
    for (const auto& [id, parent] : parents) {
        const auto found = items.find(parent);
        // A row that names itself, 0, NULL or an absent id as its parent is shown at the top
        // level.
        if (parent != id && found != items.end())
            found->second->addChild(items[id]);
        else
            m_tree->addTopLevelItem(items[id]);
    }
    m_tree->expandAll();
    m_tree->resizeColumnToContents(0);
    m_filling = false;
}

// Empty text hides the label. Otherwise the label is centred on the body and painted at once. User
// input is held back while the events run, so the label shows before a long call without letting
// clicks through.
void TfrmMatch::Busy(const std::string& text) {
    m_wait->setText(Q(text));
    m_wait->setVisible(!text.empty());
    if (text.empty())
        return;
    m_wait->adjustSize();
    m_wait->move((Body()->width() - m_wait->width()) / 2,
                 (Body()->height() - m_wait->height()) / 2);
    m_wait->raise();
    m_wait->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Texts are trimmed. A date whose serial is not positive becomes an empty optional, which
// SaveMapping refuses.
void TfrmMatch::TakeInput() {
    codematch::MappingStrip& strip = m_logic->strip;
    strip.name = m_name->text().trimmed().toStdString();
    strip.code = m_code->text().trimmed().toStdString();
    strip.explain = m_explain->text().trimmed().toStdString();
    const DateTime from = windows::FromQDate(m_from->date());
    const DateTime until = windows::FromQDate(m_until->date());
    strip.from = from.ToSerial() > 0 ? std::optional<DateTime>(from) : std::nullopt;
    strip.until = until.ToSerial() > 0 ? std::optional<DateTime>(until) : std::nullopt;
}

// Controls are found by object name, so the names the logic passes, such as "edtZAM08" and
// "edtZAM07", must match those set in BuildStrip.
void TfrmMatch::FocusControl(const std::string& control) {
    if (auto* widget = findChild<QWidget*>(Q(control)))
        widget->setFocus();
}

void TfrmMatch::RefreshView() {
    m_filling = true;
    // The box's current index is set under m_filling, so it does not call SetPlatform and reload
    // the categories.
    const int index = m_platform->findData(m_logic->Platform());
    if (index >= 0)
        m_platform->setCurrentIndex(index);
    m_filling = false;
    // The tree follows the category list, its current node the list's current row.
    FillTree();
    const MemTable& categories = m_logic->kbmZAL1;
    if (data::Loaded(categories)) {
        const int current = data::CurrentInt(categories, "ZAL01");
        m_filling = true;
        // The loop selects the tree node whose id is the current ZAL01. m_filling keeps this from
        // calling ChooseCategory again.
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == current)
                m_tree->setCurrentItem(*it);
        m_filling = false;
    }
    const codematch::MappingStrip& strip = m_logic->strip;
    m_name->setText(Q(strip.name));
    m_code->setText(Q(strip.code));
    m_explain->setText(Q(strip.explain));
    // An empty optional date is shown as a null QDate.
    m_from->setDate(strip.from ? windows::ToQDate(*strip.from) : QDate());
    m_until->setDate(strip.until ? windows::ToQDate(*strip.until) : QDate());
    // Repaints the grid, so that state texts and row colours changed by a save or delete show at
    // once.
    m_records->TableView()->viewport()->update();
}

} // namespace vx
