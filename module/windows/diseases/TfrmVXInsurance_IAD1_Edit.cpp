/*
 * Edits one disease in a modal dialog. Each field's widget is recorded in m_bindings by Bind, and
 * LoadFields and StoreFields copy values between those widgets and the DiseaseEditor's record. The
 * dialog builds its own ClerkUi and ClerkContext so the editor's focus requests land on this
 * dialog's fields. The members are initialised in order, m_ui then m_context then m_editor, and
 * each depends on the one before. On save, the widgets are stored into the record first and then
 * the editor decides whether the dialog closes.
 */
#include "windows/diseases/TfrmVXInsurance_IAD1_Edit.h"

#include "frame/ActionGuard.h"
#include "memtable/Field.h"
#include "services/TCommonUtil.h"
#include "windows/common/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx {

using diseases::EditMode;

namespace {

using windows::Q;

} // namespace

// The answers follow ClerkUi's member order: confirm, inform (the title is dropped), warn, focus
// on this dialog's own field, and guard, each delegated to the window's context.
TfrmVXInsurance_IAD1_Edit::TfrmVXInsurance_IAD1_Edit(const windows::ClerkContext& context,
                                                     int institution, EditMode mode, MemTable& list,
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
      m_context(context.Data(), context.Centre(), m_ui, diseases::Caption),
      m_editor(
          m_context,
          [](const std::string& text, int kind) { return TCommonUtil::GetInputCode(text, kind); },
          institution, mode, list) {
    setObjectName("TfrmVXInsurance_IAD1_Edit");
    // The editor is shown before the widgets are built, and LoadFields at the end reads from its
    // record.
    m_editor.Show();
    auto* layout = new QVBoxLayout(Body());
    auto* pages = new QTabWidget(Body());
    pages->setObjectName("pgcPages");
    pages->addTab(InfoPage(), Q("疾病目录信息"));
    layout->addWidget(pages, 1);
    ckbContinue = new QCheckBox(Body());
    ckbContinue->setObjectName("ckbContinue");
    layout->addWidget(ckbContinue);
    OkButton()->setText(Q("保存(&S)"));
    CancelButton()->setText(Q("关闭(&C)"));
    // Captions come from the editor because they depend on the edit mode. They are refreshed again
    // after a save that keeps the dialog open.
    ShowCaptions();
    LoadFields();
    resize(620, 400);
}

TfrmVXInsurance_IAD1_Edit::~TfrmVXInsurance_IAD1_Edit() = default;

void TfrmVXInsurance_IAD1_Edit::ShowCaptions() {
    setWindowTitle(Q(m_editor.WindowCaption()));
    ckbContinue->setText(Q(m_editor.ContinueCaption()));
    // An empty continue caption hides the checkbox, and a hidden checkbox never requests
    // continuing.
    ckbContinue->setVisible(!m_editor.ContinueCaption().empty());
}

QWidget* TfrmVXInsurance_IAD1_Edit::Bind(QWidget* parent, const char* field, Kind kind) {
    QWidget* widget = nullptr;
    switch (kind) {
    case Kind::Check:
        widget = new QCheckBox(Q("是否启用"), parent);
        break;
    case Kind::Choice: {
        auto* box = new QComboBox(parent);
        // A leading blank item with empty data stands for "no value". It is what an unmatched or
        // null value shows, and it stores as null.
        box->addItem(QString(), QString());
        // ABW01 gets the sex choices. Every other Choice field gets the disease types.
        const bool sex = std::string(field) == "ABW01";
        const auto add = [box](const auto& choices) {
            for (const diseases::Choice& c : choices)
                box->addItem(Q(c.text), Q(c.value));
        };
        if (sex)
            add(diseases::Sexes);
        else
            add(diseases::DiseaseTypes);
        widget = box;
        break;
    }
    // Text, Money and Date all use a line edit. Only Date gets a placeholder showing the expected
    // format.
    default: {
        auto* edit = new QLineEdit(parent);
        if (kind == Kind::Date)
            edit->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
        widget = edit;
    }
    }
    // The object name is the field name, so the field can be found by name, and the binding order
    // sets the order used by LoadFields and StoreFields.
    widget->setObjectName(field);
    m_bindings.push_back({field, kind, widget});
    return widget;
}

QWidget* TfrmVXInsurance_IAD1_Edit::InfoPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    int row = 0;
    const auto pair = [&](const char* label1, QWidget* w1, const char* label2, QWidget* w2) {
        grid->addWidget(new QLabel(Q(label1), page), row, 0);
        grid->addWidget(w1, row, 1);
        if (w2) {
            grid->addWidget(new QLabel(Q(label2), page), row, 2);
            grid->addWidget(w2, row, 3);
        }
        ++row;
    };
    pair("编码", Bind(page, "IAD03", Kind::Text), "名称", Bind(page, "IAD04", Kind::Text));
    pair("拼音码", Bind(page, "ABBRP", Kind::Text), "五笔码", Bind(page, "ABBRW", Kind::Text));
    pair("ICD编码", Bind(page, "BAK02", Kind::Text), "类型", Bind(page, "IAD09", Kind::Choice));
    pair("性别", Bind(page, "ABW01", Kind::Choice), "最高赔付", Bind(page, "IAD11", Kind::Money));
    pair("更新时间", Bind(page, "IAD13", Kind::Date), "有效日期", Bind(page, "IAD14", Kind::Date));
    grid->addWidget(new QLabel(Q("说明"), page), row, 0);
    // The description spans columns 1 to 3 of its own row, so it does not use pair.
    grid->addWidget(Bind(page, "IAD07", Kind::Text), row++, 1, 1, 3);
    pair("备用1", Bind(page, "IAD15", Kind::Text), "备用2", Bind(page, "IAD16", Kind::Text));
    pair("备用3", Bind(page, "IAD17", Kind::Text), "备用4", Bind(page, "IAD18", Kind::Text));
    grid->addWidget(Bind(page, "ENABL", Kind::Check), row++, 1);
    grid->setRowStretch(row, 1);

    // The cast holds because IAD04 is bound as Text. textEdited fires only on user typing, not on
    // setText, so the LoadFields call below cannot trigger this handler again.
    auto* name = static_cast<QLineEdit*>(FieldWidget("IAD04"));
    ConnectGuarded(name, &QLineEdit::textEdited, this, [this, name] {
        // The new name goes into the record before NameChanged, and the fields are reloaded
        // afterwards so the values NameChanged sets become visible.
        m_editor.Record().SetValue("IAD04", Variant(name->text().toStdString()));
        m_editor.NameChanged();
        LoadFields();
    });
    return page;
}

QWidget* TfrmVXInsurance_IAD1_Edit::FieldWidget(const std::string& field) const {
    for (const Binding& binding : m_bindings)
        if (binding.field == field)
            return binding.widget;
    return nullptr;
}

void TfrmVXInsurance_IAD1_Edit::FocusField(const std::string& field) {
    if (QWidget* widget = FieldWidget(field))
        widget->setFocus();
}

void TfrmVXInsurance_IAD1_Edit::LoadFields() {
    m_loading = true;
    const TIAD1Helper& record = m_editor.Record();
    for (const Binding& b : m_bindings) {
        const bool empty = record.IsNullValue(b.field);
        switch (b.kind) {
        case Kind::Check:
            // Only 1 ticks the box. Null or any other value leaves it unticked.
            static_cast<QCheckBox*>(b.widget)->setChecked(record.GetInt(b.field) == 1);
            break;
        case Kind::Choice: {
            auto* box = static_cast<QComboBox*>(b.widget);
            // For example, IAD09 "3" matches the item at index 3, after the blank and "1" and "2".
            // A value with no matching item falls back to the blank item.
            const int index = box->findData(empty ? QString() : Q(record.GetText(b.field)));
            box->setCurrentIndex(index < 0 ? 0 : index);
            break;
        }
        case Kind::Date:
            static_cast<QLineEdit*>(b.widget)->setText(
                empty ? QString() : Q(record.GetDate(b.field).ToDateText()));
            break;
        default: {
            auto* edit = static_cast<QLineEdit*>(b.widget);
            const QString text = empty ? QString() : Q(record.GetText(b.field));
            // The name being typed keeps its cursor.
            if (edit->text() != text)
                edit->setText(text);
        }
        }
    }
    m_loading = false;
}

void TfrmVXInsurance_IAD1_Edit::StoreFields() {
    TIAD1Helper& record = m_editor.Record();
    const auto value = [](const QString& text) {
        return text.trimmed().isEmpty() ? Variant() : Variant(text.trimmed().toStdString());
    };
    for (const Binding& b : m_bindings) {
        switch (b.kind) {
        case Kind::Check:
            // The checkbox always stores 0 or 1, never null.
            record.SetValue(b.field,
                            Variant(static_cast<QCheckBox*>(b.widget)->isChecked() ? 1 : 0));
            break;
        case Kind::Choice:
            // Values are trimmed, and an empty result stores null. So the blank choice item and a
            // blank line edit both clear the field.
            record.SetValue(b.field,
                            value(static_cast<QComboBox*>(b.widget)->currentData().toString()));
            break;
        default:
            record.SetValue(b.field, value(static_cast<QLineEdit*>(b.widget)->text()));
        }
    }
}

// The widgets are stored before Save so it validates what is shown. When the dialog stays open,
// the fields and captions are reloaded from whatever Save left in the record, for example a fresh
// record when continuing.
bool TfrmVXInsurance_IAD1_Edit::ValidateOK() {
    StoreFields();
    m_editor.continueAfterSave = !ckbContinue->isHidden() && ckbContinue->isChecked();
    const bool close = m_editor.Save();
    if (!close) {
        LoadFields();
        ShowCaptions();
    }
    return close;
}

} // namespace vx
