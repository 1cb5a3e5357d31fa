/*
 * Turns a connection text into one box per field and rebuilds the text on OK. The constructor
 * splits the text into fields and fills the boxes. The backend combo shows either the file row or
 * the server rows. ValidateOK builds the new text from the boxes together with the original text.
 * Edit runs the dialog and copies that text back to the caller only on OK. Text() stays empty
 * until ValidateOK has run.
 */
#include "windows/params/TfrmConnectionString.h"

#include "frame/ActionGuard.h"
#include "frame/forms/FormDisplay.h"
#include "hostapi/Records.h"
#include "windows/common/QtText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace vx {

namespace {

using windows::Q;

// Trims the box text, so leading or trailing spaces typed into an ordinary field never reach the
// connection text.
std::string S(const QLineEdit* edit) {
    return edit->text().trimmed().toStdString();
}

} // namespace

TfrmConnectionString::TfrmConnectionString(const std::string& text, QWidget* parent)
    : TDForm(parent), m_original(text) {
    setWindowTitle(QString::fromUtf8(Caption));
    const params::ConnectionFields fields = params::ReadConnectionFields(text);
    m_form = new QFormLayout(Body());
    m_form->setContentsMargins(16, 16, 16, 8);
    m_backend = new QComboBox(Body());
    m_backend->setObjectName("cmbProvider");
    m_backend->addItems({QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")});
    // Index 0 is SQLite and index 1 is PostgreSQL. ShowBackend and Fields test the same index, so
    // the item order must not change.
    m_backend->setCurrentIndex(fields.postgres ? 1 : 0);
    m_form->addRow(QString::fromUtf8("数据库类型"), m_backend);
    m_file = AddBox("edtDataSource", "数据库文件", fields.file);
    m_host = AddBox("edtHost", "服务器", fields.host);
    m_port = AddBox("edtPort", "端口", fields.port);
    m_user = AddBox("edtUser", "用户名", fields.user);
    m_password = AddBox("edtPassword", "密码", fields.password);
    m_password->setEchoMode(QLineEdit::Password);
    m_catalog = AddBox("edtCatalog", "数据库名", fields.catalog);
    m_schema = AddBox("edtSchema", "模式", fields.schema);
    ConnectGuarded(m_backend, &QComboBox::currentIndexChanged, this, [this] { ShowBackend(); });
    // Called directly here because the index was set before the signal was connected, so no change
    // signal has yet shown the right rows.
    ShowBackend();
    resize(420, 300);
}

TfrmConnectionString::~TfrmConnectionString() = default;

QLineEdit* TfrmConnectionString::AddBox(const char* name, const char* label,
                                        const std::string& value) {
    auto* box = new QLineEdit(Q(value), Body());
    box->setObjectName(name);
    m_form->addRow(QString::fromUtf8(label), box);
    return box;
}

void TfrmConnectionString::ShowBackend() {
    const bool postgres = m_backend->currentIndex() == 1;
    // The catalog row stays visible for both backends; only the file row and the server rows swap.
    m_form->setRowVisible(m_file, !postgres);
    for (QLineEdit* box : {m_host, m_port, m_user, m_password, m_schema})
        m_form->setRowVisible(box, postgres);
}

params::ConnectionFields TfrmConnectionString::Fields() const {
    params::ConnectionFields fields;
    fields.postgres = m_backend->currentIndex() == 1;
    fields.file = S(m_file);
    fields.host = S(m_host);
    fields.port = S(m_port);
    fields.user = S(m_user);
    // A password may begin or end with spaces.
    fields.password = m_password->text().toStdString();
    fields.catalog = S(m_catalog);
    fields.schema = S(m_schema);
    return fields;
}

bool TfrmConnectionString::ValidateOK() {
    // Always accepts. The built text is kept for Text(), which Edit reads after the modal run.
    m_text = params::BuildConnectionText(Fields(), m_original);
    return true;
}

bool TfrmConnectionString::Edit(QWidget* parent, std::string& text) {
    TfrmConnectionString dialog(text, parent);
    if (ShowFormModal(dialog) != hostapi::MsgResult::Ok)
        return false;
    text = dialog.Text();
    return true;
}

} // namespace vx
