#pragma once
// The editor of a connection text (caption "数据库连接"): the backend, then the SQLite file or
// the PostgreSQL server, user, password and schema, and the database name that every
// connection text carries. OK builds the "Key=Value;" text; keys it has no box for stay.
#include "frame/forms/TDForm.h"
#include "windows/params/ConnectionText.h"

#include <string>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace vx {

class TfrmConnectionString : public TDForm {
    Q_OBJECT
public:
    static constexpr const char* Caption = "数据库连接";

    explicit TfrmConnectionString(const std::string& text, QWidget* parent = nullptr);
    ~TfrmConnectionString() override;

    /// The boxes as they stand.
    params::ConnectionFields Fields() const;
    /// The text built on OK.
    const std::string& Text() const { return m_text; }

    /// Runs the dialog over `text`; on OK `text` takes the new one and it answers true.
    static bool Edit(QWidget* parent, std::string& text);

protected:
    bool ValidateOK() override;

private:
    QLineEdit* AddBox(const char* name, const char* label, const std::string& value);
    void ShowBackend();

    std::string m_original;
    std::string m_text;
    QComboBox* m_backend = nullptr;
    QLineEdit* m_file = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_catalog = nullptr;
    QLineEdit* m_schema = nullptr;
    QFormLayout* m_form = nullptr;
};

} // namespace vx
