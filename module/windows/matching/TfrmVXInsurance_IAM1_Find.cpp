/*
 * Builds the find dialog (a keyword field and three dictionary boxes), fills the boxes from the
 * institution's repay, fee and pay dictionaries, and returns the clerk's selection as a
 * CentreItemFind. Ask is the entry point: it constructs the dialog and calls Load before showing
 * it. Only on OK does it copy Choice into the caller's find, so a cancel leaves that value
 * untouched. Each box shows "code name" as its text and keeps the code as item data. Every box
 * starts with an empty entry and ends with the not-set entry, and Choice reads the data, never the
 * text.
 */
#include "windows/matching/TfrmVXInsurance_IAM1_Find.h"

#include "frame/forms/FormDisplay.h"
#include "hostapi/Records.h"
#include "tables/TIAE1Helper.h"
#include "tables/TIAF1Helper.h"
#include "tables/TIAW1Helper.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace vx {

namespace {

QComboBox* MakeBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    return box;
}

/// The dictionary's entries (text "code name", value code), then "未设置".
void Fill(QComboBox& box, const MemTable& rows, const char* valueField, const char* textField) {
    box.clear();
    // The empty first entry carries empty data, so a box left on it gives an empty string in
    // Choice.
    box.addItem(QString(), QString());
    // An inactive table adds no dictionary rows; the box still gets the empty entry and the
    // closing not-set entry.
    if (rows.Active()) {
        const int value = rows.FieldIndex(valueField), text = rows.FieldIndex(textField);
        // The value >= 0 test stops the loop before any row when the value field is missing. A
        // missing text field only leaves the name empty, so code "01" shows as "01 ".
        for (int row = 0; value >= 0 && row < rows.RecordCount(); ++row) {
            const QString code = QString::fromStdString(rows.ValueAt(row, value).AsText());
            const QString name =
                text >= 0 ? QString::fromStdString(rows.ValueAt(row, text).AsText()) : QString();
            box.addItem(code + " " + name, code);
        }
    }
    box.addItem(QString::fromUtf8(matching::NotSetText), QString::fromUtf8(matching::NotSetValue));
}

} // namespace

TfrmVXInsurance_IAM1_Find::TfrmVXInsurance_IAM1_Find(QWidget* parent) : TDForm(parent) {
    setWindowTitle(QString::fromUtf8(Caption));
    auto* form = new QFormLayout(Body());
    m_keyWord = new QLineEdit(Body());
    m_keyWord->setObjectName("edtKeyWord");
    m_keyWord->setPlaceholderText(QString::fromUtf8("请输入中心项目名称，编码或拼音码检索"));
    form->addRow(QString::fromUtf8("关键字"), m_keyWord);
    m_repayKinds = MakeBox(Body(), "cmbIAW03");
    m_feeKinds = MakeBox(Body(), "cmbIAF03");
    m_payKinds = MakeBox(Body(), "cmbIAE03");
    form->addRow(QString::fromUtf8("偿付费别"), m_repayKinds);
    form->addRow(QString::fromUtf8("保险费别"), m_feeKinds);
    form->addRow(QString::fromUtf8("赔付类型"), m_payKinds);
    OkButton()->setText(QString::fromUtf8("确定(&O)"));
    CancelButton()->setText(QString::fromUtf8("取消(&C)"));
    resize(420, 220);
}

TfrmVXInsurance_IAM1_Find::~TfrmVXInsurance_IAM1_Find() = default;

void TfrmVXInsurance_IAM1_Find::Load(data::DataPort& data, int institution) {
    // The single argument, the institution, serves all three dictionary statements.
    const std::vector<SqlArg> args{institution};
    // One table is reused: each Rows call is followed at once by the Fill that reads it, so each
    // read must stay paired with its own box.
    MemTable rows;
    data.Rows(TIAW1Helper::SqlDropDown, args, rows);
    Fill(*m_repayKinds, rows, TIAW1Helper::DropDownValueField,
         TIAW1Helper::DropDownDescriptionField);
    data.Rows(TIAF1Helper::SqlDropDown, args, rows);
    Fill(*m_feeKinds, rows, TIAF1Helper::DropDownValueField, TIAF1Helper::DropDownDescriptionField);
    data.Rows(TIAE1Helper::SqlDropDown, args, rows);
    Fill(*m_payKinds, rows, TIAE1Helper::DropDownValueField, TIAE1Helper::DropDownDescriptionField);
}

matching::CentreItemFind TfrmVXInsurance_IAM1_Find::Choice() const {
    // The keyword is trimmed. The boxes give their item data: a dictionary code, the not-set
    // value, or an empty string for the first entry.
    return {m_keyWord->text().trimmed().toStdString(),
            m_repayKinds->currentData().toString().toStdString(),
            m_feeKinds->currentData().toString().toStdString(),
            m_payKinds->currentData().toString().toStdString()};
}

bool TfrmVXInsurance_IAM1_Find::ValidateOK() {
    // Building the condition from the choice runs it once before OK is accepted; its result is
    // discarded and the method itself always answers true.
    matching::CentreItemCondition(Choice());
    return true;
}

bool TfrmVXInsurance_IAM1_Find::Ask(QWidget* parent, data::DataPort& data, int institution,
                                    matching::CentreItemFind& find) {
    TfrmVXInsurance_IAM1_Find dialog(parent);
    dialog.Load(data, institution);
    // Any answer but OK leaves find as the caller passed it.
    if (ShowFormModal(dialog) != hostapi::MsgResult::Ok)
        return false;
    find = dialog.Choice();
    return true;
}

} // namespace vx
