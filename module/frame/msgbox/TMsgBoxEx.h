#pragma once
// The module's own message box, for the places where the host's cannot be reached (and for
// errors caught by the action guard). Its rules live in MsgBoxRules.h; this widget measures,
// places and shows.
//
// Keys: Escape closes with Cancel (2); Ctrl+C beeps and copies the detail memo's text when the
// memo has the focus, otherwise the copy text (caption, message, detail, creation time,
// buttons). Every box that is run writes its copy text to the host log (level 7).
#include "frame/forms/TVxBaseForm.h"
#include "frame/msgbox/MsgBoxRules.h"

#include <QPixmap>

#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vx {

class TMsgBoxEx final : public TVxBaseForm {
    Q_OBJECT
public:
    /// `owner`: the window the box belongs to (null: none); a stay-on-top owner makes the box
    /// stay on top too.
    explicit TMsgBoxEx(QWidget* owner = nullptr);
    ~TMsgBoxEx() override;

    void SetText(const std::string& text);
    /// A non-empty detail shows the read-only memo under the text.
    void SetDetail(const std::string& detail);
    /// The window caption; CR and LF are removed.
    void SetCaption(const std::string& caption);
    /// Message-box style bits: icon group and buttons (MsgBoxRules.h).
    void SetStyle(int style);
    /// A picture instead of the style's icon; a null pixmap returns to the style's icon.
    void SetPicture(const QPixmap& picture);
    void SetNoButtons(bool on);

    /// Logs the copy text, runs the box modally and returns the pressed button's result;
    /// Escape and the close button give 2 (Cancel).
    int Execute();

    const std::string& Text() const { return m_text; }
    const std::string& Detail() const { return m_detail; }
    int Style() const { return m_style; }
    int IconGroup() const { return vx::msgbox::IconGroupOf(m_style); }
    bool HasCustomPicture() const { return !m_picture.isNull(); }
    const std::vector<QPushButton*>& Buttons() const { return m_buttons; }
    QPlainTextEdit* DetailMemo() const { return m_memo; }
    const vx::msgbox::Layout& CurrentLayout() const { return m_layout; }

    /// The text Ctrl+C copies when the memo does not have the focus.
    std::string CopyText() const;
    /// What Ctrl+C does.
    void CopyToClipboard();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void PaintExtra(QPainter& painter) override;

private:
    void RebuildButtons();
    void UpdateIcon();
    void Relayout();
    void CenterOnScreen();

    QLabel* m_icon = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    std::string m_text;
    std::string m_detail;
    int m_style = 0;
    bool m_noButtons = false;
    QPixmap m_picture;
    std::vector<vx::msgbox::Button> m_buttonSpecs;
    std::vector<QPushButton*> m_buttons;
    vx::msgbox::Layout m_layout;
};

/// The module's message box, owned by the active window; returns the modal result.
int ShowMsgBox(const std::string& text, const std::string& detail, const std::string& caption,
               const QPixmap& picture, int style);
int ShowMsgBox(const std::string& text, const std::string& detail, const std::string& caption,
               int style);
int ShowMsgBox(const std::string& text, const std::string& caption, int style);
/// With the application's title as caption.
int ShowAppMsgBox(const std::string& text, int style);
/// As ShowMsgBox with an explicit owner (null: the active window).
int ShowMsgBoxOwned(QWidget* owner, const std::string& text, const std::string& detail,
                    const std::string& caption, const QPixmap& picture, int style);

/// The title the host lent the module, or the process's display name without a host.
std::string ApplicationTitle();

} // namespace vx
