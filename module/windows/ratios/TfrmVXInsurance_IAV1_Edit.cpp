/*
 * Shows one ratio for editing over a RatioEditor, which holds the values and the rules. Clerk
 * changes flow from the widgets' signals into the editor. The editor's onChange calls ShowValues
 * to write every value back. m_showing stops that write-back from re-entering the editor, and
 * m_typing keeps the box being typed in untouched. Saving goes through ValidateOK to the editor.
 * Run shows the dialog modally and reports whether the editor saved.
 */
#include "windows/ratios/TfrmVXInsurance_IAV1_Edit.h"

#include "errors/VxError.h"
#include "frame/ActionGuard.h"
#include "frame/forms/FormDisplay.h"
#include "grid/GridControl.h"
#include "grid/GridProxyModel.h"
#include "hostapi/Records.h"
#include "text/Format.h"
#include "windows/common/ClerkGrids.h"
#include "windows/common/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx {

namespace {

using windows::Q;

/// A fixed list over a table: the value in the item's data, the text shown.
QComboBox* ListBox(QWidget* parent, const char* name, const MemTable& list, const char* value,
                   const char* text) {
    // Values are stored as text, which is why the institution is looked up with QString::number.
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItem(QString(), QString());
    if (list.Active()) {
        const int v = list.FieldIndex(value), t = list.FieldIndex(text);
        for (int row = 0; row < list.RecordCount(); ++row)
            box->addItem(Q(list.ValueAt(row, t).AsText()), Q(list.ValueAt(row, v).AsText()));
    }
    return box;
}

QString RatioText(Currency value) {
    // Ratios are always shown with two decimals, whatever was typed.
    return Q(Format("%.2f", {Variant(value)}));
}

} // namespace

TfrmVXInsurance_IAV1_Edit::TfrmVXInsurance_IAV1_Edit(windows::ClerkContext& context,
                                                     int institution, ratios::EditMode mode,
                                                     const MemTable& windowRatios,
                                                     const MemTable& institutions,
                                                     const MemTable& categories,
                                                     const MemTable& persons, QWidget* parent)
    : TDForm(parent),
      m_editor(std::make_unique<ratios::RatioEditor>(context, institution, mode, windowRatios)) {
    setWindowTitle(Q(m_editor->CaptionText()));
    OkButton()->setText(Q("保存(&S)"));
    CancelButton()->setText(Q("关闭(&C)"));
    auto* layout = new QVBoxLayout(Body());
    auto* pages = new QTabWidget(Body());
    auto* page = new QWidget(pages);
    pages->addTab(page, Q("比例设置"));
    layout->addWidget(pages, 1);
    auto* pageLayout = new QVBoxLayout(page);
    auto* form = new QFormLayout();
    pageLayout->addLayout(form);

    m_institution = ListBox(page, "cmbIAA01", institutions, "IAA01", "IAA03");
    // An institution not in the list selects the empty entry.
    m_institution->setCurrentIndex(
        std::max(0, m_institution->findData(QString::number(institution))));
    // The institution is fixed to the window's and cannot be changed here.
    m_institution->setEnabled(false);
    form->addRow(Q("保险机构"), m_institution);
    m_category = ListBox(page, "cmbIAW03", categories, "IAW03", "IAW04");
    form->addRow(Q("偿付费别"), m_category);
    m_person = ListBox(page, "cmbIAK25", persons, "IAK25", "IAK25B");
    form->addRow(Q("人员类别"), m_person);
    m_kind = new QComboBox(page);
    m_kind->setObjectName("cmbACF01");
    // The list has no empty entry: indexes 0 to 2 are passed directly to kindIndex.
    m_kind->addItems({Q("门诊"), Q("住院"), Q("综合(包括门诊和住院)")});
    form->addRow(Q("业务类别"), m_kind);
    // Values range from -1000 to 1000 with up to four decimals. The dialog owns the validator, and
    // both ratio boxes share it.
    auto* validator = new QDoubleValidator(-1000, 1000, 4, this);
    validator->setNotation(QDoubleValidator::StandardNotation);
    m_selfPay = new QLineEdit(page);
    m_selfPay->setObjectName("edtIAV05");
    m_selfPay->setValidator(validator);
    form->addRow(Q("自负比例"), m_selfPay);
    m_fundPay = new QLineEdit(page);
    m_fundPay->setObjectName("edtFundPayRate");
    m_fundPay->setValidator(validator);
    form->addRow(Q("报销比例"), m_fundPay);
    m_note = new QLineEdit(page);
    m_note->setObjectName("edtIAV06");
    m_note->setMaxLength(100);
    form->addRow(Q("说明"), m_note);

    // The grid shows the editor's CategoryRatios, not the window's list.
    m_grid = windows::MakeReadOnlyGrid(page, "grdIAV1", m_editor->CategoryRatios(),
                                       {{"IAW04", "偿付费别"},
                                        {"IAK25", "人员类别"},
                                        {"ACF03", "业务类型"},
                                        {"IAV05", "自负比例"},
                                        {"FundPayRate", "报销比例"}},
                                       {"IAV05", "FundPayRate"});
    pageLayout->addWidget(
        windows::Level(page, "选择偿付费别，查看偿付费别与人员类别的比例关系", m_grid), 1);

    m_continue = new QCheckBox(Q("继续新增"), this);
    m_continue->setObjectName("ckbContinue");
    // The checkbox is shown only when adding.
    m_continue->setVisible(mode == ratios::EditMode::Add);
    layout->addWidget(m_continue);

    // Only the clerk's own changes reach the editor: values shown by ShowValues do not.
    connect(m_category, &QComboBox::currentIndexChanged, this, [this] {
        Guarded([this] {
            m_editor->ChooseCategory(m_category->currentData().toString().toStdString());
        });
    });
    connect(m_person, &QComboBox::currentIndexChanged, this, [this] {
        Guarded(
            [this] { m_editor->ChoosePerson(m_person->currentData().toString().toStdString()); });
    });
    connect(m_kind, &QComboBox::currentIndexChanged, this,
            [this](int index) { Guarded([this, index] { m_editor->kindIndex = index; }); });
    connect(m_selfPay, &QLineEdit::textEdited, this, [this](const QString& text) {
        Typing(m_selfPay, [this, text] {
            // Text that Currency::Parse rejects leaves the editor's value unchanged, and the box
            // keeps the text.
            if (auto value = Currency::Parse(text.toStdString()))
                m_editor->SetSelfPay(*value);
        });
    });
    connect(m_fundPay, &QLineEdit::textEdited, this, [this](const QString& text) {
        Typing(m_fundPay, [this, text] {
            if (auto value = Currency::Parse(text.toStdString()))
                m_editor->SetFundPay(*value);
        });
    });
    // This runs without Guarded, so ShowValues' setText also fires it and writes the editor's own
    // note back.
    connect(m_note, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_editor->note = text.toStdString(); });
    connect(m_continue, &QCheckBox::toggled, this,
            [this](bool on) { m_editor->continueAdding = on; });
    // The hooks are set before Start so that changes Start reports can reach the boxes. The
    // ShowValues call after Start shows the starting values in any case.
    m_editor->onChange = [this] { ShowValues(); };
    m_editor->focus = [this](const std::string& control) {
        if (auto* widget = findChild<QWidget*>(Q(control)))
            widget->setFocus();
    };
    resize(560, 520);
    m_editor->Start();
    ShowValues();
}

TfrmVXInsurance_IAV1_Edit::~TfrmVXInsurance_IAV1_Edit() = default;

void TfrmVXInsurance_IAV1_Edit::Guarded(const std::function<void()>& step) {
    // The change comes from ShowValues, not from the clerk.
    if (m_showing)
        return;
    RunGuarded(this, step);
}

void TfrmVXInsurance_IAV1_Edit::Typing(QLineEdit* box, const std::function<void()>& step) {
    // m_typing is cleared after the step, so later ShowValues calls update both boxes.
    m_typing = box;
    Guarded(step);
    m_typing = nullptr;
}

void TfrmVXInsurance_IAV1_Edit::ShowValues() {
    // Each setCurrentIndex below emits its signal. Guarded drops those signals while this flag is
    // set.
    m_showing = true;
    const ratios::RatioEditor& editor = *m_editor;
    m_category->setCurrentIndex(std::max(0, m_category->findData(Q(editor.category))));
    m_person->setCurrentIndex(std::max(0, m_person->findData(Q(editor.person))));
    m_kind->setCurrentIndex(editor.kindIndex);
    // The box being typed in keeps the clerk's text; the other one follows.
    if (m_typing != m_selfPay)
        m_selfPay->setText(RatioText(editor.SelfPay()));
    if (m_typing != m_fundPay)
        m_fundPay->setText(RatioText(editor.FundPay()));
    m_note->setText(Q(editor.note));
    m_showing = false;
}

bool TfrmVXInsurance_IAV1_Edit::ValidateOK() {
    // The result is the editor's Save result; the dialog adds no checks of its own.
    return m_editor->Save();
}

bool TfrmVXInsurance_IAV1_Edit::Run(QWidget* parent, windows::ClerkContext& context,
                                    int institution, ratios::EditMode mode,
                                    const MemTable& windowRatios, const MemTable& institutions,
                                    const MemTable& categories, const MemTable& persons) {
    // The dialog lives on the stack for this one modal run.
    TfrmVXInsurance_IAV1_Edit dialog(context, institution, mode, windowRatios, institutions,
                                     categories, persons, parent);
    ShowFormModal(dialog);
    // The result comes from the editor's Saved state, not from how the dialog was closed.
    return dialog.Editor().Saved();
}

} // namespace vx
