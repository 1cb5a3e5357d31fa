#pragma once
// A module dialog: always run modally, with a 42-pixel footer holding OK and Cancel.
// OK closes only when ValidateOK() agrees; a raised error keeps the dialog open and goes to
// the host's message box with the error style.
#include "frame/forms/TVxForm.h"

class QPushButton;

namespace vx {

class TDForm : public TVxForm {
    Q_OBJECT
public:
    static constexpr int DefaultFooterHeight = 42;

    explicit TDForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TDForm() override;

    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    /// A fixed dialog frame: title and close button only, no window icon.
    bool DialogFrame() const { return m_dialogFrame; }
    void SetDialogFrame(bool on);

protected:
    /// Decides whether OK may close the dialog; raise vx::VxError to refuse with a message.
    virtual bool ValidateOK() { return true; }

    bool CanCloseWith(int result) override;

private:
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_dialogFrame = false;
};

} // namespace vx
