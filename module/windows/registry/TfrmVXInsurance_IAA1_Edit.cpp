/*
 * Builds the add-or-edit dialog for one insurance institution and copies a draft in and out of it.
 * The form has seven line edits, an order spin box, a parent combo (a "(无)" entry plus the given
 * parents) and three check boxes. The constructor lays out the widgets first and then fills them
 * from `draft`, and `Draft` reads every widget back into a new draft. On OK, `ValidateOK` hands
 * `Draft()` to the save callback and then returns true; if the callback throws, it never gets to
 * return true.
 */
#include "windows/registry/TfrmVXInsurance_IAA1_Edit.h"
#include "windows/common/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace vx {

namespace {

using windows::Q;

} // namespace

TfrmVXInsurance_IAA1_Edit::TfrmVXInsurance_IAA1_Edit(
    QWidget* parent, bool adding, const registry::InstitutionDraft& draft,
    const std::vector<std::pair<int, std::string>>& parents, Save save)
    : TDForm(parent), m_save(std::move(save)) {
    setWindowTitle(Q(std::string(registry::InstitutionCaption) + "-" + (adding ? "新增" : "编辑")));
    // `m_form` must exist before any `AddLine` call, because `AddLine` appends its row to it. The
    // call order below is also the order of the rows on screen.
    m_form = new QFormLayout(Body());
    m_form->setContentsMargins(16, 12, 16, 8);
    edtIAA01 = AddLine("edtIAA01", "ID", 12);
    // The ID can be typed only when adding; in edit mode it is shown but cannot be changed.
    edtIAA01->setEnabled(adding);
    edtIAA02 = AddLine("edtIAA02", "编码", 20);
    edtIAA03 = AddLine("edtIAA03", "名称", 64);
    edtIAA04 = AddLine("edtIAA04", "定点医院编码", 64);
    edtIAA06 = AddLine("edtIAA06", "接口驱动", 64);
    edtIAA07 = AddLine("edtIAA07", "版本", 20);
    edtIAA08 = AddLine("edtIAA08", "医保开发商", 64);
    edtROWNR = new QSpinBox(Body());
    edtROWNR->setObjectName("edtROWNR");
    // `setValue` at the end of the constructor clamps the draft's order into this range, so an
    // order of 1000000 is shown and saved back as 999999.
    edtROWNR->setRange(0, 999999);
    m_form->addRow(Q("次序"), edtROWNR);
    cbbIAA01A = new QComboBox(Body());
    cbbIAA01A->setObjectName("cbbIAA01A");
    // The first entry carries `registry::NoParent` as its data, so choosing "(无)" makes `Draft`
    // return NoParent as the parent.
    cbbIAA01A->addItem(Q("(无)"), registry::NoParent);
    for (const auto& [id, name] : parents)
        cbbIAA01A->addItem(Q(name), id);
    m_form->addRow(Q("上级机构"), cbbIAA01A);
    auto* flags = new QHBoxLayout();
    chkIAA05 = new QCheckBox(Q("使用接口"), Body());
    chkIAA05->setObjectName("chkIAA05");
    chkENABL = new QCheckBox(Q("启用"), Body());
    chkENABL->setObjectName("chkENABL");
    chkRONLY = new QCheckBox(Q("只读"), Body());
    chkRONLY->setObjectName("chkRONLY");
    flags->addWidget(chkIAA05);
    flags->addWidget(chkENABL);
    flags->addWidget(chkRONLY);
    flags->addStretch();
    // A row with an empty label holds the three check boxes side by side, with the stretch pushing
    // them to the left.
    m_form->addRow(QString(), flags);
    edtIAA09 = new QPlainTextEdit(Body());
    edtIAA09->setObjectName("edtIAA09");
    m_form->addRow(Q("说明"), edtIAA09);

    // The widgets are filled only after all of them exist. `QLineEdit::setText` cuts text to the
    // max length set in `AddLine`, so a 70-character name shows, and saves back, as its first 64
    // characters.
    edtIAA01->setText(Q(draft.id));
    edtIAA02->setText(Q(draft.code));
    edtIAA03->setText(Q(draft.name));
    edtIAA04->setText(Q(draft.hospitalCode));
    edtIAA06->setText(Q(draft.driver));
    edtIAA07->setText(Q(draft.version));
    edtIAA08->setText(Q(draft.developer));
    edtIAA09->setPlainText(Q(draft.description));
    edtROWNR->setValue(draft.order);
    // If the draft's parent is not among `parents`, `findData` gives -1 and the combo falls back
    // to "(无)". For example, parent 42 missing from the list comes back from `Draft` as NoParent.
    const int parentIndex = cbbIAA01A->findData(draft.parent);
    cbbIAA01A->setCurrentIndex(parentIndex < 0 ? 0 : parentIndex);
    chkIAA05->setChecked(draft.useInterface);
    chkENABL->setChecked(draft.enabled);
    chkRONLY->setChecked(draft.readOnly);
    resize(460, 480);
}

TfrmVXInsurance_IAA1_Edit::~TfrmVXInsurance_IAA1_Edit() = default;

// Creates one named, length-capped line edit under `Body()` and adds it as a form row, with its
// caption decoded as UTF-8.
QLineEdit* TfrmVXInsurance_IAA1_Edit::AddLine(const char* name, const char* caption,
                                              int maxLength) {
    auto* edit = new QLineEdit(Body());
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    m_form->addRow(QString::fromUtf8(caption), edit);
    return edit;
}

// Reads the widgets afresh on each call, so it reflects what the clerk has typed so far. The ID
// goes back as text, the parent as the combo entry's data.
registry::InstitutionDraft TfrmVXInsurance_IAA1_Edit::Draft() const {
    registry::InstitutionDraft draft;
    draft.id = edtIAA01->text().toStdString();
    draft.code = edtIAA02->text().toStdString();
    draft.name = edtIAA03->text().toStdString();
    draft.hospitalCode = edtIAA04->text().toStdString();
    draft.driver = edtIAA06->text().toStdString();
    draft.version = edtIAA07->text().toStdString();
    draft.developer = edtIAA08->text().toStdString();
    draft.description = edtIAA09->toPlainText().toStdString();
    draft.order = edtROWNR->value();
    draft.parent = cbbIAA01A->currentData().toInt();
    draft.useInterface = chkIAA05->isChecked();
    draft.enabled = chkENABL->isChecked();
    draft.readOnly = chkRONLY->isChecked();
    return draft;
}

bool TfrmVXInsurance_IAA1_Edit::ValidateOK() {
    m_save(Draft());
    return true;
}

} // namespace vx
