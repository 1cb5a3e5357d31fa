/*
 * Builds the dialog that edits one catalogue item, with every widget tied to a field of the
 * editor's record. The constructor first makes the dialog's own answers (m_ui), then a context
 * over them, then the editor. It lays out the pages, shows the captions and loads the fields. Bind
 * and BindList record each editor in m_bindings as a field, kind and widget. LoadFields and
 * StoreFields walk that list to copy the record into the widgets and back. ValidateOK stores the
 * fields, saves through the editor, and reloads the dialog when it stays open.
 */
#include "windows/catalogue/TfrmVXInsurance_IAH1_Edit.h"

#include "frame/ActionGuard.h"
#include "grid/GridControl.h"
#include "memtable/Field.h"
#include "services/TCommonUtil.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vx {

using catalogue::EditMode;

namespace {

using windows::Q;

/// Enter in a line edit runs `handler` (the picker of 自费编码).
class EnterFilter final : public QObject {
public:
    // The filter is parented to the object it watches, so Qt deletes it together with that line
    // edit.
    EnterFilter(QObject* parent, std::function<void()> handler)
        : QObject(parent), m_handler(std::move(handler)) {}

protected:
    // A Return or Enter key press runs the handler and is consumed, so the edit never receives
    // that key; every other event goes to the base filter.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_handler();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

// Members are built in their declared order: m_ui, then m_context over it, then m_editor over
// m_context. The lambdas hold `context` by reference, so it must outlive the dialog. Inform drops
// its second argument. Focus requests from the editor go to FocusField, so they land on this
// dialog's widgets. The editor also gets the input-code function and a callback that returns to
// the first page.
TfrmVXInsurance_IAH1_Edit::TfrmVXInsurance_IAH1_Edit(const windows::ClerkContext& context,
                                                     int institution, EditMode mode,
                                                     const MemTable& institutions, MemTable& list,
                                                     QWidget* parent)
    : TDForm(parent), m_ui{[&context](const std::string& text) { return context.Confirm(text); },
                           [&context](const std::string& text, const std::string&) {
                               context.Inform(text);
                           },
                           [&context](const std::string& text) { context.Warn(text); },
                           [this](const std::string& field) { FocusField(field); },
                           [&context](const std::function<void()>& handler) {
                               context.Guard(handler);
                           }},
      m_context(context.Data(), context.Centre(), m_ui, catalogue::CatalogueItemEditor::Caption),
      m_editor(
          m_context,
          {[](const std::string& text, int kind) { return TCommonUtil::GetInputCode(text, kind); },
           [this] { pgcPages->setCurrentIndex(0); }},
          institution, mode, list) {
    setObjectName("TfrmVXInsurance_IAH1_Edit");
    auto* layout = new QVBoxLayout(Body());
    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel(Q("保险机构"), Body()));
    auto* institutionBox = new QComboBox(Body());
    institutionBox->setObjectName("cmbIAA01");
    institutionBox->setEnabled(false);
    // Only rows whose IAA01 equals `institution` are added, and the box is disabled. An inactive
    // table or a non-matching institution leaves it empty.
    for (int row = 0; institutions.Active() && row < institutions.RecordCount(); ++row) {
        if (institutions.ValueAt(row, institutions.FieldIndex("IAA01")).AsInt() == institution)
            institutionBox->addItem(
                Q(institutions.ValueAt(row, institutions.FieldIndex("IAA03")).AsText()),
                institution);
    }
    top->addWidget(institutionBox, 1);
    layout->addLayout(top);

    // The editor is shown before any page exists. BindList below fills its boxes from the editor's
    // lists only once, while each page is built.
    m_editor.Show();
    pgcPages = new QTabWidget(Body());
    pgcPages->setObjectName("pgcPages");
    pgcPages->addTab(BasicPage(), Q("基本信息"));
    pgcPages->addTab(ClassPage(), Q("偿付费别(报销比例类别)设置"));
    pgcPages->addTab(LimitPage(), Q("限制信息"));
    pgcPages->addTab(CodePage(), Q("其它编码"));
    // The three text pages share MemoPage, and each binds a single memo field.
    pgcPages->addTab(MemoPage("IAH41"), Q("项目内涵"));
    pgcPages->addTab(MemoPage("IAH51"), Q("除外内容"));
    pgcPages->addTab(MemoPage("IAH44"), Q("备注"));
    layout->addWidget(pgcPages, 1);
    ckbContinue = new QCheckBox(Body());
    ckbContinue->setObjectName("ckbContinue");
    layout->addWidget(ckbContinue);
    OkButton()->setText(Q("保存(&S)"));
    CancelButton()->setText(Q("关闭(&C)"));
    // Every binding exists by now, so this LoadFields fills all pages at once.
    ShowCaptions();
    LoadFields();
    resize(760, 560);
}

TfrmVXInsurance_IAH1_Edit::~TfrmVXInsurance_IAH1_Edit() = default;

void TfrmVXInsurance_IAH1_Edit::ShowCaptions() {
    setWindowTitle(Q(m_editor.WindowCaption()));
    ckbContinue->setText(Q(m_editor.ContinueCaption()));
    // A hidden box also disables continuing, because ValidateOK checks isHidden before it reads
    // the tick.
    ckbContinue->setVisible(!m_editor.ContinueCaption().empty());
}

// Memo gets a plain text edit and Check gets a check box; every other kind gets a line edit. Date
// only gets a placeholder, with no mask or check. The object name is the field, which lets
// findChild and FieldWidget locate it. The order of binding is the order in which LoadFields and
// StoreFields visit fields.
QWidget* TfrmVXInsurance_IAH1_Edit::Bind(QWidget* parent, const char* field, Kind kind) {
    QWidget* widget = nullptr;
    switch (kind) {
    case Kind::Memo:
        widget = new QPlainTextEdit(parent);
        break;
    case Kind::Check:
        widget = new QCheckBox(parent);
        break;
    default: {
        auto* edit = new QLineEdit(parent);
        if (kind == Kind::Date)
            edit->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
        widget = edit;
    }
    }
    widget->setObjectName(field);
    m_bindings.push_back({field, kind, widget});
    return widget;
}

void TfrmVXInsurance_IAH1_Edit::FillList(QComboBox& box, const MemTable& list, const char* code,
                                         const char* text) {
    box.clear();
    // The first item has empty text and null data, so an unset value has an entry to show. An
    // inactive list or a missing column leaves only this item.
    box.addItem(QString(), QVariant());
    if (!list.Active())
        return;
    const int codeColumn = list.FieldIndex(code), textColumn = list.FieldIndex(text);
    // Each item shows the text column and carries the code column as text, which LoadFields
    // matches with findData.
    for (int row = 0; codeColumn >= 0 && textColumn >= 0 && row < list.RecordCount(); ++row)
        box.addItem(Q(list.ValueAt(row, textColumn).AsText()),
                    Q(list.ValueAt(row, codeColumn).AsText()));
}

// The box goes into m_bindings for loading and storing, and into m_lists with its source table and
// columns.
QComboBox* TfrmVXInsurance_IAH1_Edit::BindList(QWidget* parent, const char* field, MemTable& list,
                                               const char* code, const char* text, Kind kind) {
    auto* box = new QComboBox(parent);
    box->setObjectName(field);
    FillList(*box, list, code, text);
    m_bindings.push_back({field, kind, box});
    m_lists.push_back({box, &list, code, text});
    return box;
}

QWidget* TfrmVXInsurance_IAH1_Edit::BasicPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    int row = 0;
    // Each call fills one grid row: label and editor in columns 0–1, and a second pair in columns
    // 2–3 only when w2 is non-null. The shared `row` counter then moves down.
    const auto pair = [&](const char* label1, QWidget* w1, const char* label2, QWidget* w2) {
        grid->addWidget(new QLabel(Q(label1), page), row, 0);
        grid->addWidget(w1, row, 1);
        if (w2) {
            grid->addWidget(new QLabel(Q(label2), page), row, 2);
            grid->addWidget(w2, row, 3);
        }
        ++row;
    };
    pair("编码", Bind(page, "IAH04", Kind::Text), "名称", Bind(page, "IAH05", Kind::Text));
    pair("拼音码", Bind(page, "ABBRP", Kind::Text), "五笔码", Bind(page, "ABBRW", Kind::Text));
    pair("商品名", Bind(page, "IAH06", Kind::Text), "英文名", Bind(page, "IAH07", Kind::Text));
    pair("商品名拼音码", Bind(page, "ABBRPA", Kind::Text), "商品名五笔码",
         Bind(page, "ABBRWA", Kind::Text));
    pair("保险费别", BindList(page, "IAF03", m_editor.kbmIAF1, "IAF03", "IAF04", Kind::Code),
         "赔付类型", BindList(page, "IAE03", m_editor.kbmIAE1, "IAE03", "IAE04", Kind::Code));
    pair("剂型编码", Bind(page, "IAH15", Kind::Text), "剂型名称", Bind(page, "IAH50", Kind::Text));
    pair("单位", Bind(page, "IAH16", Kind::Text), "参考价", Bind(page, "IAH17", Kind::Money));
    // The box is editable, so its value travels as text. StoreFields reads currentText, and
    // LoadFields puts a value it cannot find among the items' data into the edit text.
    auto* origin = new QComboBox(page);
    origin->setObjectName("IAH38");
    origin->setEditable(true);
    origin->addItems({QString(), Q("国产"), Q("进口")});
    m_bindings.push_back({"IAH38", Kind::Code, origin});
    pair("自负比例", Bind(page, "IAH25", Kind::Money), "产地类别", origin);
    pair("生产厂家", Bind(page, "IAH32", Kind::Text), "批准文号", Bind(page, "IAH36", Kind::Text));
    pair("执行日期", Bind(page, "IAH45", Kind::Date), "截至日期", Bind(page, "IAH46", Kind::Date));
    // Not editable, and it carries the codes "1", "2" and "3" as data. A loaded value outside them
    // falls back to the empty first item, which StoreFields stores as null.
    auto* business = new QComboBox(page);
    business->setObjectName("ACF01");
    business->addItem(QString(), QVariant());
    business->addItem(Q("门诊"), QStringLiteral("1"));
    business->addItem(Q("住院"), QStringLiteral("2"));
    business->addItem(Q("综合"), QStringLiteral("3"));
    m_bindings.push_back({"ACF01", Kind::Number, business});
    pair("费目分类", BindList(page, "IAG01", m_editor.kbmIAG1, "IAG01", "IAG04", Kind::Number),
         "业务类型", business);
    auto* checks = new QHBoxLayout();
    const std::pair<const char*, const char*> flags[] = {{"IAH26", "审批用药标志"},
                                                         {"IAH30", "社区(零差率)药标志"},
                                                         {"IAH28", "处方药标志"},
                                                         {"IAH29", "GMP标志"}};
    // Each flag becomes a check box. LoadFields ticks it only when the field's integer is exactly
    // 1, and StoreFields writes back 1 or 0.
    for (const auto& [field, caption] : flags) {
        auto* box = static_cast<QCheckBox*>(Bind(page, field, Kind::Check));
        box->setText(Q(caption));
        checks->addWidget(box);
    }
    grid->addLayout(checks, row++, 0, 1, 4);
    grid->addWidget(new QLabel(Q("规格"), page), row, 0);
    grid->addWidget(Bind(page, "IAH14", Kind::Memo), row++, 1, 1, 3);
    grid->addWidget(new QLabel(Q("说明"), page), row, 0);
    grid->addWidget(Bind(page, "IAH43", Kind::Memo), row++, 1, 1, 3);

    // Both edits are found by the object names that Bind gave them.
    auto* name = findChild<QLineEdit*>("IAH05");
    auto* trade = findChild<QLineEdit*>("IAH06");
    for (auto* edit : {name, trade}) {
        const std::string field = edit->objectName().toStdString();
        // textEdited fires only on user input, not on LoadFields' setText, so reloading does not
        // re-trigger this. Each keystroke writes the field, lets the editor react, then reloads
        // every editor. Values typed elsewhere that StoreFields has not yet written are replaced
        // by the record's values.
        ConnectGuarded(edit, &QLineEdit::textEdited, this, [this, edit, field] {
            m_editor.Record().SetValue(field, Variant(edit->text().toStdString()));
            m_editor.NameChanged(field);
            LoadFields();
        });
    }
    return page;
}

QWidget* TfrmVXInsurance_IAH1_Edit::ClassPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(Q("保险偿付费别"), page));
    QComboBox* classBox = BindList(page, "IAW03", m_editor.kbmIAW1, "IAW03", "IAW04", Kind::Code);
    row->addWidget(classBox, 1);
    layout->addLayout(row);
    // activated fires only on a user choice. The chosen code goes into IAW03 before ClassChanged,
    // and no reload follows here.
    ConnectGuarded(classBox, QOverload<int>::of(&QComboBox::activated), this, [this, classBox] {
        m_editor.Record().SetValue("IAW03",
                                   Variant(classBox->currentData().toString().toStdString()));
        m_editor.ClassChanged();
    });
    m_classGrid = windows::MakeReadOnlyGrid(page, "GridIAW1", m_editor.kbmIAW1,
                                            {{"IAW03", "编码"}, {"IAW04", "名称"}});
    // A double click lets the editor take the class from the grid's current row, then reloads the
    // editors to show it.
    ConnectGuarded(m_classGrid->TableView(), &QAbstractItemView::doubleClicked, this, [this] {
        m_editor.ChooseClassFromGrid();
        LoadFields();
    });
    m_ratioGrid = windows::MakeReadOnlyGrid(page, "GridIAV1", m_editor.kbmIAV1,
                                            {{"ACF03", "业务分类"},
                                             {"IAK25", "人员类别"},
                                             {"FundRate", "报销比例"},
                                             {"IAV05", "自负比例"}},
                                            {"FundRate", "IAV05"});
    auto* split = new QHBoxLayout();
    split->addWidget(windows::Level(page, "偿付费别列表", m_classGrid), 1);
    split->addWidget(windows::Level(page, "偿付费别与人员类别报销比例对应关系", m_ratioGrid), 2);
    layout->addLayout(split, 1);
    return page;
}

QWidget* TfrmVXInsurance_IAH1_Edit::LimitPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->addRow(Q("限价"), Bind(page, "IAH18", Kind::Money));
    form->addRow(Q("限额"), Bind(page, "IAH19", Kind::Money));
    form->addRow(Q("每日限额"), Bind(page, "IAH20", Kind::Money));
    form->addRow(Q("限量"), Bind(page, "IAH21", Kind::Money));
    form->addRow(Q("草药限制"), Bind(page, "IAH22", Kind::Money));
    auto* compound = static_cast<QCheckBox*>(Bind(page, "IAH23", Kind::Check));
    compound->setText(Q("复方限制"));
    form->addRow(QString(), compound);
    auto* scope = new QGroupBox(Q("限制使用范围"), page);
    auto* scopeRow = new QHBoxLayout(scope);
    // These two boxes are not in m_bindings. Their dotted names are resolved by FieldWidget, and
    // LoadFields and StoreFields handle them as bits of IAH24.
    m_childOnly = new QCheckBox(Q("仅限儿童使用"), scope);
    m_childOnly->setObjectName("IAH24.0");
    m_residentOnly = new QCheckBox(Q("仅限居民使用"), scope);
    m_residentOnly->setObjectName("IAH24.1");
    scopeRow->addWidget(m_childOnly);
    scopeRow->addWidget(m_residentOnly);
    form->addRow(scope);
    form->addRow(Q("用药（诊疗）限制信息"), Bind(page, "IAH42", Kind::Memo));
    return page;
}

QWidget* TfrmVXInsurance_IAH1_Edit::CodePage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->addRow(Q("标准编码"), Bind(page, "IAH33", Kind::Text));
    form->addRow(Q("备用编码"), Bind(page, "IAH35", Kind::Text));
    auto* ownCode = static_cast<QLineEdit*>(Bind(page, "IAH34", Kind::Text));
    ownCode->setToolTip(Q("回车检索保险收费项目"));
    form->addRow(Q("自费编码"), ownCode);
    // Enter runs PickOwnCode with the typed code under the guard, then reloads so the picked
    // item's values appear.
    ownCode->installEventFilter(new EnterFilter(ownCode, [this, ownCode] {
        RunGuarded(this, [this, ownCode] {
            m_editor.PickOwnCode(ownCode->text().toStdString());
            LoadFields();
        });
    }));
    return page;
}

QWidget* TfrmVXInsurance_IAH1_Edit::MemoPage(const char* field) {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Bind(page, field, Kind::Memo));
    return page;
}

QWidget* TfrmVXInsurance_IAH1_Edit::FieldWidget(const std::string& field) const {
    // The restriction boxes are checked first because they are not bindings. Otherwise the first
    // binding with that field wins, and an unknown field gives nullptr.
    if (field == "IAH24.0")
        return m_childOnly;
    if (field == "IAH24.1")
        return m_residentOnly;
    for (const Binding& binding : m_bindings)
        if (binding.field == field)
            return binding.widget;
    return nullptr;
}

void TfrmVXInsurance_IAH1_Edit::FocusField(const std::string& field) {
    QWidget* widget = FieldWidget(field);
    if (!widget)
        return;
    // The tab switches to the page that contains the widget, then the widget takes focus. An
    // unknown field changes nothing.
    for (int page = 0; page < pgcPages->count(); ++page)
        if (pgcPages->widget(page)->isAncestorOf(widget))
            pgcPages->setCurrentIndex(page);
    widget->setFocus();
}

void TfrmVXInsurance_IAH1_Edit::LoadFields() {
    m_loading = true;
    const TIAH1Helper& record = m_editor.Record();
    for (const Binding& b : m_bindings) {
        // A null field shows as empty text. The combo kinds compare this text against item data.
        const QString text = record.IsNullValue(b.field) ? QString() : Q(record.GetText(b.field));
        switch (b.kind) {
        case Kind::Memo:
            static_cast<QPlainTextEdit*>(b.widget)->setPlainText(text);
            break;
        case Kind::Check:
            static_cast<QCheckBox*>(b.widget)->setChecked(record.GetInt(b.field) == 1);
            break;
        case Kind::Code:
        case Kind::Number: {
            auto* box = static_cast<QComboBox*>(b.widget);
            // If the text is not found, an editable box shows it as edit text and any other box
            // goes to the empty first item.
            const int index = box->findData(text);
            if (index >= 0)
                box->setCurrentIndex(index);
            else if (box->isEditable())
                box->setEditText(text);
            else
                box->setCurrentIndex(0);
            break;
        }
        // Dates are shown through ToDateText, but StoreFields writes them back through its default
        // branch as the typed text.
        case Kind::Date:
            static_cast<QLineEdit*>(b.widget)->setText(
                record.IsNullValue(b.field) ? QString() : Q(record.GetDate(b.field).ToDateText()));
            break;
        default:
            static_cast<QLineEdit*>(b.widget)->setText(text);
        }
    }
    // IAH24 is a bit mask: bit 1 is child only and bit 2 is resident only. For example, 3 ticks
    // both boxes and 2 ticks only the resident box.
    const int restriction = record.GetInt("IAH24");
    m_childOnly->setChecked((restriction & 1) != 0);
    m_residentOnly->setChecked((restriction & 2) != 0);
    m_loading = false;
}

void TfrmVXInsurance_IAH1_Edit::StoreFields() {
    TIAH1Helper& record = m_editor.Record();
    // Blank or whitespace-only text becomes null; other text is stored untrimmed.
    const auto value = [](const QString& text) {
        return text.trimmed().isEmpty() ? Variant() : Variant(text.toStdString());
    };
    for (const Binding& b : m_bindings) {
        switch (b.kind) {
        case Kind::Memo:
            record.SetValue(b.field, value(static_cast<QPlainTextEdit*>(b.widget)->toPlainText()));
            break;
        case Kind::Check:
            record.SetValue(b.field,
                            Variant(static_cast<QCheckBox*>(b.widget)->isChecked() ? 1 : 0));
            break;
        case Kind::Code:
        case Kind::Number: {
            auto* box = static_cast<QComboBox*>(b.widget);
            const QVariant data = box->currentData();
            record.SetValue(b.field,
                            box->isEditable() ? value(box->currentText()) : value(data.toString()));
            break;
        }
        default:
            record.SetValue(b.field, value(static_cast<QLineEdit*>(b.widget)->text()));
        }
    }
    // The mask is rebuilt from the boxes: child only gives 1, and both give 3.
    record.SetValue("IAH24", Variant((m_childOnly->isChecked() ? 1 : 0) |
                                     (m_residentOnly->isChecked() ? 2 : 0)));
}

bool TfrmVXInsurance_IAH1_Edit::ValidateOK() {
    // The editors are stored first so that Save sees what is on screen.
    StoreFields();
    // Continuing is asked for only when the box is visible and ticked.
    m_editor.continueAfterSave = !ckbContinue->isHidden() && ckbContinue->isChecked();
    const bool close = m_editor.Save();
    // Save's result decides whether the dialog closes. When it stays open, the editors and
    // captions reload to follow whatever record and mode the editor holds after Save.
    if (!close) {
        LoadFields();
        ShowCaptions();
    }
    return close;
}

} // namespace vx
