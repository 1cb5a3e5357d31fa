/*
 * Collects a catalogue filter: an update-date range and three class choices. The result becomes a
 * statement for one institution. The constructor builds two masked date boxes, set to 2001-01-01
 * and today, and three combo boxes filled by queries keyed on the institution. Choice reads the
 * boxes into a FilterChoice. ValidateOK hands that choice to catalogue::FilterStatement, keeps the
 * statement in m_statement and always returns true.
 */
#include "windows/catalogue/TfrmVXInsurance_IAH1_Find.h"

#include "data/SqlArg.h"
#include "memtable/MemTable.h"
#include "values/DateTime.h"
#include "windows/catalogue/CatalogueSupport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace vx {

namespace {

QLineEdit* DateBox(QWidget* parent, const char* name, const DateTime& date) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The mask allows only digits in a yyyy-mm-dd shape, and the clear button lets the user empty
    // the box.
    edit->setInputMask(QStringLiteral("0000-00-00;_"));
    edit->setClearButtonEnabled(true);
    edit->setText(QString::fromStdString(date.ToDateText()));
    return edit;
}

std::optional<DateTime> DateOf(const QLineEdit& edit) {
    // Text that DateTime::Parse rejects gives no date. A parsed value keeps only its date part.
    std::optional<DateTime> date = DateTime::Parse(edit.text().toStdString());
    if (date)
        date = date->DatePart();
    return date;
}

} // namespace

TfrmVXInsurance_IAH1_Find::TfrmVXInsurance_IAH1_Find(const windows::ClerkContext& context,
                                                     int institution, QWidget* parent)
    : TDForm(parent), m_context(context), m_institution(institution) {
    setObjectName("TfrmVXInsurance_IAH1_Find");
    setWindowTitle(QStringLiteral("过滤设置"));
    auto* form = new QFormLayout(Body());
    form->setContentsMargins(16, 16, 16, 8);
    edtDate1 = DateBox(Body(), "edtDate1", DateTime::FromParts(2001, 1, 1));
    edtDate2 = DateBox(Body(), "edtDate2", DateTime::Now().DatePart());
    form->addRow(QStringLiteral("更新日期"), edtDate1);
    form->addRow(QStringLiteral("至"), edtDate2);
    cmbIAW03 = ClassBox("cmbIAW03", catalogue::SqlRepayClasses, "IAW03", "IAW04");
    cmbIAF03 = ClassBox("cmbIAF03", catalogue::SqlFeeClasses, "IAF03", "IAF04");
    cmbIAE03 = ClassBox("cmbIAE03", catalogue::SqlPayTypes, "IAE03", "IAE04");
    form->addRow(QStringLiteral("偿付费别"), cmbIAW03);
    form->addRow(QStringLiteral("保险费别"), cmbIAF03);
    form->addRow(QStringLiteral("赔付类型"), cmbIAE03);
    OkButton()->setText(QStringLiteral("确定(&O)"));
    resize(360, 260);
}

TfrmVXInsurance_IAH1_Find::~TfrmVXInsurance_IAH1_Find() = default;

QComboBox* TfrmVXInsurance_IAH1_Find::ClassBox(const char* name, int sqlNumber, const char* code,
                                               const char* text) {
    auto* box = new QComboBox(Body());
    box->setObjectName(name);
    // The first item carries an empty string and the last carries catalogue::NotSet, with the
    // query's rows in between. A missing column leaves just those two items.
    box->addItem(QString(), QString());
    MemTable rows;
    const SqlArg args[] = {m_institution};
    m_context.Data().Rows(sqlNumber, args, rows);
    const int codeColumn = rows.FieldIndex(code);
    const int textColumn = rows.FieldIndex(text);
    // Items show the text column and carry the code, so Choice reads only codes and never the
    // display text.
    for (int row = 0; row < rows.RecordCount() && codeColumn >= 0 && textColumn >= 0; ++row)
        box->addItem(QString::fromStdString(rows.ValueAt(row, textColumn).AsText()),
                     QString::fromStdString(rows.ValueAt(row, codeColumn).AsText()));
    box->addItem(QStringLiteral("未设置"), QString::fromLatin1(catalogue::NotSet));
    return box;
}

catalogue::FilterChoice TfrmVXInsurance_IAH1_Find::Choice() const {
    catalogue::FilterChoice choice;
    choice.from = DateOf(*edtDate1);
    choice.to = DateOf(*edtDate2);
    choice.repayClass = cmbIAW03->currentData().toString().toStdString();
    choice.feeClass = cmbIAF03->currentData().toString().toStdString();
    choice.payType = cmbIAE03->currentData().toString().toStdString();
    return choice;
}

bool TfrmVXInsurance_IAH1_Find::ValidateOK() {
    const catalogue::FilterChoice choice = Choice();
    // An empty date box takes the focus before the message.
    windows::ClerkUi focusUi;
    focusUi.focus = [this](const std::string& control) {
        (control == "edtDate1" ? edtDate1 : edtDate2)->setFocus();
    };
    const windows::ClerkContext context(m_context.Data(), m_context.Centre(), focusUi,
                                        m_context.Caption());
    // The statement is built here, and the dialog closes whatever FilterStatement produces.
    m_statement = catalogue::FilterStatement(context, m_institution, choice);
    return true;
}

} // namespace vx
