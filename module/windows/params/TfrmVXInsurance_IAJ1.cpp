/*
 * Lays out the insurance parameter window: a toolbar with an institution picker and commands, and
 * a grid bound to the rows of ParamsLogic. It also hands ParamsLogic the window-side dialogs that
 * it calls back into. Commands run inside the frame's guard and Run. RefreshView brings the
 * picker, the edit-mode button, the grid's columns and grouping, the column delegates and the
 * collapsed groups back in line with ParamsLogic. m_filling is set whenever the code itself
 * changes the picker, so only a user's choice reaches ChooseInstitution. Two local delegates draw
 * the value column's ellipsis button and offer the kind combo in edit mode.
 */
#include "windows/params/TfrmVXInsurance_IAJ1.h"

#include "data/RowValues.h"
#include "frame/ActionGuard.h"
#include "frame/TVxApplication.h"
#include "grid/GridControl.h"
#include "grid/GridProxyModel.h"
#include "services/GridLayout.h"
#include "windows/common/GridMenu.h"
#include "windows/common/InstitutionBox.h"
#include "windows/common/QtText.h"
#include "windows/common/ToolBars.h"
#include "windows/inptmanage/AutoUploadSettings.h"
#include "windows/inptmanage/TfrmAutoUpLoadOption.h"
#include "windows/params/TfrmChooseReservedParam.h"
#include "windows/params/TfrmConnectionString.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace vx {

namespace {

using windows::Q;

// Pixel width of the ellipsis button at the cell's right edge. The painted text and the editor
// both shrink by this width, so neither covers the button.
constexpr int EllipsisWidth = 22;

/// The value column: the ellipsis button on every row, no editor on a row that keeps its
/// value, and a hidden editor for a value holding a password.
class ValueDelegate final : public QStyledItemDelegate {
public:
    // sourceRow maps a shown row to a 0-based source row and gives a negative value when the shown
    // row has none. readOnly receives a record number, which is the source row + 1. ellipsis
    // receives the shown row.
    ValueDelegate(QObject* parent, std::function<int(int)> sourceRow,
                  std::function<bool(int)> readOnly, std::function<void(int)> ellipsis)
        : QStyledItemDelegate(parent), m_sourceRow(std::move(sourceRow)),
          m_readOnly(std::move(readOnly)), m_ellipsis(std::move(ellipsis)) {}

    // Places the button in the cell's last EllipsisWidth pixels, inset by one pixel. For a cell
    // whose right edge is x=339, the button starts at 339-22+1=318 and is 21 pixels wide.
    static QRect ButtonRect(const QRect& cell) {
        return QRect(cell.right() - EllipsisWidth + 1, cell.top() + 1, EllipsisWidth - 1,
                     cell.height() - 2);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // A shown row with no source row gets the plain paint and no button.
        if (m_sourceRow(index.row()) < 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem text = option;
        text.rect.setRight(option.rect.right() - EllipsisWidth);
        QStyledItemDelegate::paint(painter, text, index);
        QStyleOptionButton button;
        button.rect = ButtonRect(option.rect);
        button.text = QStringLiteral("…");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Only a mouse release over the button of a row with a record is taken, and returning true
        // marks the event handled. Any other event goes to the base delegate.
        if (event->type() == QEvent::MouseButtonRelease && m_sourceRow(index.row()) >= 0 &&
            ButtonRect(option.rect)
                .contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            m_ellipsis(index.row());
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const int source = m_sourceRow(index.row());
        // A row with no record, or one that ParamsLogic reports read-only, gets no editor.
        // RowReadOnly takes the 1-based record number, hence source + 1.
        if (source < 0 || m_readOnly(source + 1))
            return nullptr;
        auto* editor = new QLineEdit(parent);
        const QString value = index.data(Qt::EditRole).toString();
        // The display text differs from the edit value when DisplayValue has replaced it, for
        // example to mask it. The editor then hides the typing as well.
        if (index.data(Qt::DisplayRole).toString() != value)
            editor->setEchoMode(QLineEdit::Password);
        return editor;
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        QRect rect = option.rect;
        // The editor stops short of the button, so the button stays visible and clickable during
        // editing.
        rect.setRight(rect.right() - EllipsisWidth);
        editor->setGeometry(rect);
    }

private:
    std::function<int(int)> m_sourceRow;
    std::function<bool(int)> m_readOnly;
    std::function<void(int)> m_ellipsis;
};

/// The kind column in edit mode: the three kinds by name.
class KindDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        // Each item carries its kind number as data. setModelData writes that number back, never
        // the combo index.
        for (int kind : {params::ReservedParam, params::GlobalParam, params::MachineParam})
            box->addItem(Q(params::KindText(kind)), kind);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        // A stored kind that no item carries makes findData return -1, which is clamped to the
        // first item.
        box->setCurrentIndex(std::max(0, box->findData(index.data(Qt::EditRole).toInt())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentData(), Qt::EditRole);
    }
};

} // namespace

TfrmVXInsurance_IAJ1::TfrmVXInsurance_IAJ1(QWidget* parent,
                                           std::unique_ptr<windows::InsuranceCentre> centre,
                                           std::unique_ptr<data::DataPort> data)
    : ClerkForm(parent, params::Caption) {
    // A null collaborator is replaced by the module's adapter centre or host data port.
    // ParamsLogic gets two sets of answers: the clerk defaults and this window's dialogs.
    m_logic = std::make_unique<params::ParamsLogic>(
        DefaultUi(), WindowUi(), centre ? std::move(centre) : windows::MakeAdapterCentre(),
        data ? std::move(data) : windows::MakeHostDataPort());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildBar());
    // BuildGrid reads m_logic->Rows(), so m_logic must exist before this call.
    BuildGrid();
    layout->addWidget(m_grid, 1);
    resize(960, 640);
}

TfrmVXInsurance_IAJ1::~TfrmVXInsurance_IAJ1() = default;

params::ParamsUi TfrmVXInsurance_IAJ1::WindowUi() {
    params::ParamsUi ui;
    // Without an application bridge nobody counts as administrator. Otherwise `ask` is passed
    // straight to the bridge.
    ui.isAdministrator = [](bool ask) {
        TVxApplication* bridge = AppBridgePtr();
        return bridge && bridge->IsAdministrator(ask);
    };
    ui.editConnectionString = [this](std::string& text) {
        return TfrmConnectionString::Edit(this, text);
    };
    // The text is parsed into settings for this workstation's address and the current time, then
    // edited. The text is written back only on OK, so a cancel leaves it untouched.
    ui.editUploadSettings = [](int institution, std::string& text) {
        const std::string address = inptmanage::HostWorkstation().address;
        inptmanage::TInptAutoUpLoadInfoSet settings =
            inptmanage::ReadSettings(institution, text, address, DateTime::Now());
        if (!TfrmAutoUpLoadOption::Edit(settings, address))
            return false;
        text = inptmanage::SettingsText(settings);
        return true;
    };
    ui.chooseReserved = [this](MemTable& rows) {
        return TfrmChooseReservedParam::Choose(this, rows);
    };
    ui.chooseScriptFile = [this](std::string& path) {
        TVxApplication* bridge = AppBridgePtr();
        // Without a bridge the dialog starts with no folder.
        const std::string folder = bridge ? bridge->GetPathInfo().BinPath : std::string();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the override cursor on every exit from the lambda, including an
        // exception thrown by the dialog.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        QFileDialog dialog(this, Q("导出"), Q(folder), Q("sql脚本(*.sql)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("sql"));
        dialog.selectFile(Q(path));
        // A rejected dialog, or one with no selected file, leaves `path` as it was.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = dialog.selectedFiles().front().toStdString();
        return true;
    };
    return ui;
}

// merged is rebuilt from WindowUi on every call, so the overrides of an earlier SetUi do not carry
// into the next one.
void TfrmVXInsurance_IAJ1::SetUi(windows::ClerkUi ui, params::ParamsUi windowUi) {
    m_logic->SetClerkUi(MergedUi(std::move(ui)));
    params::ParamsUi merged = WindowUi();
    TakeIfSet(merged.isAdministrator, windowUi.isAdministrator);
    TakeIfSet(merged.editConnectionString, windowUi.editConnectionString);
    TakeIfSet(merged.editUploadSettings, windowUi.editUploadSettings);
    TakeIfSet(merged.chooseReserved, windowUi.chooseReserved);
    TakeIfSet(merged.chooseScriptFile, windowUi.chooseScriptFile);
    m_logic->SetUi(std::move(merged));
}

QToolBar* TfrmVXInsurance_IAJ1::BuildBar() {
    auto* bar = windows::MakeToolBar(Body(), "MainToolBar");
    auto* label = new QLabel(Q(" 保险机构 "), bar);
    bar->addWidget(label);
    m_institution = new QComboBox(bar);
    m_institution->setObjectName("cmbIAA01");
    m_institution->setMinimumWidth(220);
    bar->addWidget(m_institution);
    // The handler ignores index changes made while m_filling is set. A user's choice expands the
    // groups again and passes the picked item's institution number, not its index, to ParamsLogic.
    ConnectGuarded(m_institution, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   [this] {
                       if (m_filling)
                           return;
                       Run([this] {
                           m_collapsed = false;
                           m_logic->ChooseInstitution(m_institution->currentData().toInt());
                       });
                   });
    bar->addSeparator();
    // The commands capture logic by reference. m_logic is never reset in this class, so the
    // reference stays valid as long as the window.
    params::ParamsLogic& logic = *m_logic;
    AddCommand(bar, "act_Save", "保存(&S)", [&logic] { logic.Save(); });
    // Expand and collapse only set the flag. ShowGroups applies it on the next RefreshView.
    AddCommand(bar, "act_Expand", "全部展开(&E)", [this] { m_collapsed = false; });
    AddCommand(bar, "act_Collapse", "全部收缩(&P)", [this] { m_collapsed = true; });
    m_editMode = new QAction(Q("切换成编辑模式"), this);
    m_editMode->setObjectName("btnEditMode");
    m_editMode->setCheckable(true);
    bar->addAction(m_editMode);
    // The checked state that the action reports is passed on to SwitchEditMode inside the same
    // guard and Run as the other commands.
    connect(m_editMode, &QAction::triggered, this, [this](bool on) {
        RunGuarded(this, [this, on] { Run([this, on] { SwitchEditMode(on); }); });
    });
    m_add = AddCommand(bar, "act_Add", "新增参数(&N)", [&logic] { logic.AddParam(); });
    m_delete = AddCommand(bar, "act_Delete", "删除参数(&D)", [&logic] { logic.DeleteParam(); });
    m_toggle = AddCommand(bar, "act_ToggleMachine", "全局/本机参数切换",
                          [&logic] { logic.ToggleMachine(); });
    m_import = AddCommand(bar, "btnImportReservedParam", "添加系统保留参数",
                          [&logic] { logic.ImportReserved(); });
    m_sql = AddCommand(bar, "act_SQL", "导出SQL脚本(&M)", [&logic] { logic.ExportScript(); });
    bar->addSeparator();
    auto* close = new QAction(Q("关闭(&C)"), this);
    close->setObjectName("btnClose");
    bar->addAction(close);
    // done(0) ends the window with result 0.
    ConnectAction(close, this, [this] { done(0); });
    return bar;
}

void TfrmVXInsurance_IAJ1::BuildGrid() {
    m_grid = new widgets::GridControl(Body());
    m_grid->setObjectName("grdIAJ1");
    MemTable& rows = m_logic->Rows();
    m_grid->SetDataSet(&rows);
    widgets::GridView& view = m_grid->View();
    // Wide enough for the group captions, which the first column shows.
    view.AddColumn("RONLY", Q("参数类型")).width = 210;
    view.AddColumn("IAJ03", Q("参数分类")).width = 140;
    view.AddColumn("IAJ04", Q("参数名")).width = 190;
    view.AddColumn("IAJ05", Q("参数值")).width = 240;
    widgets::GridColumn& order = view.AddColumn("ROWNR", Q("次序"));
    order.visible = false;
    order.editing = false;
    view.AddColumn("IAJ08", Q("说明")).width = 300;
    // The footer counts rows under the parameter-name column, starting from the text given here.
    view.AddFooterItem(*view.ColumnByField("IAJ04"), widgets::SummaryKind::Count, Q("共0条"));
    view.Options().footer = true;
    view.NotifyChanged();
    m_grid->TableView()->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->TableView()->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cell-text hook: the kind column shows KindText of its stored number, and the value
    // column shows DisplayValue of the row's parameter name and raw text. Every other cell keeps
    // its text. row and column are used directly as MemTable indexes.
    m_grid->DisplayModel().SetCellText([this](int row, int column, const QString& text) {
        const MemTable& table = m_logic->Rows();
        if (column == table.FieldIndex("RONLY"))
            return Q(params::KindText(table.ValueAt(row, column).AsInt()));
        if (column == table.FieldIndex("IAJ05"))
            return Q(params::DisplayValue(table.ValueAt(row, table.FieldIndex("IAJ04")).AsText(),
                                          text.toStdString()));
        return text;
    });
    auto sourceRow = [this](int shown) { return m_grid->DisplayModel().SourceRow(shown); };
    // The delegate is created once but not attached here; SetDelegates attaches it once the
    // statement's columns exist. An ellipsis click goes to EditValueAt with the shown row.
    m_valueDelegate = new ValueDelegate(
        m_grid, sourceRow, [this](int recNo) { return m_logic->RowReadOnly(recNo); },
        [this](int shown) { EditValueAt(shown); });
    m_kindDelegate = new KindDelegate(m_grid);
    windows::AddGridMenu(this, *m_grid, "保险参数配置");
}

void TfrmVXInsurance_IAJ1::EditValueAt(int shownRow) {
    RunGuarded(this, [this, shownRow] {
        Run([this, shownRow] {
            // The shown row is mapped back to a 0-based source row. A shown row without a record
            // gives a negative value and the click is ignored.
            const int source = m_grid->DisplayModel().SourceRow(shownRow);
            if (source < 0)
                return;
            // EditValue works on the current record, so the record is moved first. For example,
            // shown row 3 mapped to source 0 sets RecNo 1.
            m_logic->Rows().SetRecNo(source + 1);
            m_logic->EditValue();
        });
    });
}

void TfrmVXInsurance_IAJ1::AfterConstruction() {
    // The base runs first. Opening the data, loading the saved grid layout and refreshing then run
    // inside one guard. Without a bridge the connection string is empty.
    TCForm::AfterConstruction();
    RunGuarded(this, [this] {
        TVxApplication* bridge = AppBridgePtr();
        m_logic->Open(bridge ? bridge->GetConnectionString() : std::string());
        module::LoadGridLayout(m_grid->View());
        RefreshView();
    });
}

void TfrmVXInsurance_IAJ1::SwitchEditMode(bool on) {
    // A refused switch springs back: the button always shows the mode.
    struct Show {
        TfrmVXInsurance_IAJ1* window;
        // Runs both on a normal return and when SetEditMode throws, and sets the button from the
        // mode ParamsLogic actually holds.
        ~Show() { window->m_editMode->setChecked(window->m_logic->EditMode()); }
    } show{this};
    m_logic->SetEditMode(on);
}

void TfrmVXInsurance_IAJ1::FillInstitutions() {
    const MemTable& institutions = m_logic->kbmIAA1;
    // A closed institution table counts as having no entries.
    const int count = institutions.Active() ? institutions.RecordCount() : 0;
    // The box is refilled only when its item count differs, or when any item's number differs from
    // the table's at the same position. The same three institutions in the same order leave the
    // box and its current index alone.
    if (m_institution->count() == count) {
        bool same = true;
        for (int row = 0; row < count && same; ++row)
            same = m_institution->itemData(row).toInt() ==
                   institutions.ValueAt(row, institutions.FieldIndex("IAA01")).AsInt();
        if (same)
            return;
    }
    // Set during the refill, so the index changes it causes do not call ChooseInstitution.
    m_filling = true;
    windows::FillInstitutionBox(*m_institution, institutions);
    m_filling = false;
}

void TfrmVXInsurance_IAJ1::ApplyMode() {
    const bool edit = m_logic->EditMode();
    // The button shows only when ParamsLogic offers edit mode, and the command actions show only
    // in edit mode. These run on every refresh.
    m_editMode->setVisible(m_logic->EditModeOffered());
    m_editMode->setChecked(edit);
    const QString caption = Q(edit ? "切换到只读模式" : "切换成编辑模式");
    m_editMode->setText(caption);
    m_editMode->setToolTip(caption);
    for (QAction* action : {m_add, m_delete, m_toggle, m_import, m_sql})
        action->setVisible(edit);
    // The grid's columns change only on the first call and when the mode flips. Repeated refreshes
    // in the same mode leave the columns and grouping alone.
    if (m_modeShown && m_modeEdit == edit)
        return;
    m_modeShown = true;
    m_modeEdit = edit;
    widgets::GridView& view = m_grid->View();
    view.BeginUpdate();
    for (const char* field : {"RONLY", "IAJ03", "IAJ04", "IAJ08"})
        view.ColumnByField(field)->editing = edit;
    widgets::GridColumn& category = *view.ColumnByField("IAJ03");
    // Read-only mode groups by category (group index 0) and hides the category column. Edit mode
    // removes the grouping and shows the column.
    category.groupIndex = edit ? -1 : 0;
    category.visible = edit;
    view.ColumnByField("RONLY")->visible = true;
    view.EndUpdate();
    view.RefreshGroups();
}

void TfrmVXInsurance_IAJ1::SetDelegates() {
    // The columns are the statement's: known once the first rows are loaded.
    QTableView* table = m_grid->TableView();
    const MemTable& rows = m_logic->Rows();
    const int valueColumn = rows.FieldIndex("IAJ05");
    // The grid columns are taken to be the MemTable's field indices. A field missing from the
    // statement gives -1 and is skipped. The delegate is set only when it differs, so repeated
    // refreshes leave the view alone.
    if (valueColumn >= 0 && table->itemDelegateForColumn(valueColumn) != m_valueDelegate)
        table->setItemDelegateForColumn(valueColumn, m_valueDelegate);
    const int kindColumn = rows.FieldIndex("RONLY");
    // Outside edit mode the kind column gets no column delegate, so the view's default delegate
    // draws it.
    QAbstractItemDelegate* kind = m_logic->EditMode() ? m_kindDelegate : nullptr;
    if (kindColumn >= 0 && table->itemDelegateForColumn(kindColumn) != kind)
        table->setItemDelegateForColumn(kindColumn, kind);
}

void TfrmVXInsurance_IAJ1::ShowGroups() {
    QTableView* table = m_grid->TableView();
    const widgets::GridProxyModel& shown = m_grid->DisplayModel();
    // Rows are hidden only when the view is grouped and collapsed; then every non-group row is
    // hidden. In any other state each row is shown again.
    const bool grouped = shown.GroupCount() > 0;
    for (int row = 0; row < shown.rowCount(); ++row)
        table->setRowHidden(row, grouped && m_collapsed && !shown.IsGroupRow(row));
}

void TfrmVXInsurance_IAJ1::RefreshView() {
    FillInstitutions();
    // findData gives -1 when the institution of ParamsLogic is not in the box, which clears the
    // selection. The change is made with m_filling set.
    const int index = m_institution->findData(m_logic->Institution());
    if (m_institution->currentIndex() != index) {
        m_filling = true;
        m_institution->setCurrentIndex(index);
        m_filling = false;
    }
    // The order matters: ApplyMode sets the columns and regroups before the delegates are chosen
    // and before ShowGroups reads the group count.
    ApplyMode();
    SetDelegates();
    ShowGroups();
    // Repaints the viewport so that the ellipsis buttons and any changed cell texts appear.
    m_grid->TableView()->viewport()->update();
}

void TfrmVXInsurance_IAJ1::FocusControl(const std::string& control) {
    // A name without a dot is looked up as a child widget's object name. Otherwise the text after
    // the first dot is a field name and the text before it is not used.
    const auto dot = control.find('.');
    if (dot == std::string::npos) {
        if (auto* widget = findChild<QWidget*>(Q(control)))
            widget->setFocus();
        return;
    }
    // A grid column: the table's current row, that column, ready for typing.
    const std::string field = control.substr(dot + 1);
    QTableView* table = m_grid->TableView();
    const MemTable& rows = m_logic->Rows();
    const int column = rows.FieldIndex(field);
    // Maps the current record (RecNo counts from 1) to its shown row. A record that is not shown
    // gives a negative row, and then only the table gets the focus.
    const int shown = m_grid->DisplayModel().RowOfSource(rows.RecNo() - 1);
    table->setFocus();
    if (column < 0 || shown < 0)
        return;
    const QModelIndex cell = m_grid->DisplayModel().index(shown, column);
    table->setCurrentIndex(cell);
    // Editing starts only when the model flags the cell editable.
    if (m_grid->DisplayModel().flags(cell) & Qt::ItemIsEditable)
        table->edit(cell);
}

} // namespace vx
