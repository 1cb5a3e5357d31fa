/*
 * Builds the add-or-edit dialog for one sub-centre: an institution combo filled from the window's
 * list, plus code and name edits preset from the draft. `Draft` combines the id kept from the
 * original draft with the widget values, and `ValidateOK` passes that draft to the save callback,
 * then returns true.
 */
#include "windows/registry/TfrmVXInsurance_IAB1_Edit.h"
#include "windows/common/QtText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace vx {

namespace {

using windows::Q;

} // namespace

TfrmVXInsurance_IAB1_Edit::TfrmVXInsurance_IAB1_Edit(
    QWidget* parent, bool adding, const registry::SubCentreDraft& draft,
    const std::vector<std::pair<int, std::string>>& institutions, Save save)
    : TDForm(parent), m_save(std::move(save)), m_id(draft.id) {
    setWindowTitle(Q(std::string(registry::SubCentreCaption) + "-" + (adding ? "新增" : "编辑")));
    auto* form = new QFormLayout(Body());
    form->setContentsMargins(16, 12, 16, 8);
    cbbIAA01 = new QComboBox(Body());
    cbbIAA01->setObjectName("cbbIAA01");
    for (const auto& [id, name] : institutions)
        cbbIAA01->addItem(Q(name), id);
    cbbIAA01->setToolTip(Q("保险机构ID / 保险机构名称"));
    // An institution that is not in the list makes `findData` return -1, which leaves the combo
    // with no selection.
    cbbIAA01->setCurrentIndex(cbbIAA01->findData(draft.institution));
    form->addRow(Q("所属保险机构"), cbbIAA01);
    edtIAB02 = new QLineEdit(Q(draft.code), Body());
    edtIAB02->setObjectName("edtIAB02");
    edtIAB02->setMaxLength(10);
    form->addRow(Q("分中心编码"), edtIAB02);
    edtIAB03 = new QLineEdit(Q(draft.name), Body());
    edtIAB03->setObjectName("edtIAB03");
    edtIAB03->setMaxLength(30);
    form->addRow(Q("分中心名称"), edtIAB03);
    resize(380, 180);
}

TfrmVXInsurance_IAB1_Edit::~TfrmVXInsurance_IAB1_Edit() = default;

registry::SubCentreDraft TfrmVXInsurance_IAB1_Edit::Draft() const {
    registry::SubCentreDraft draft;
    draft.id = m_id;
    draft.code = edtIAB02->text().toStdString();
    draft.name = edtIAB03->text().toStdString();
    // With no selection, `currentIndex` is -1 and the institution comes back as 0. For example, a
    // draft for institution 7 shown with a list lacking 7 returns institution 0.
    draft.institution = cbbIAA01->currentIndex() < 0 ? 0 : cbbIAA01->currentData().toInt();
    return draft;
}

bool TfrmVXInsurance_IAB1_Edit::ValidateOK() {
    m_save(Draft());
    return true;
}

} // namespace vx
