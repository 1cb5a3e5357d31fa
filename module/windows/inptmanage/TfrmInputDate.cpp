/*
 * Modal date dialog with one or two masked date boxes, each with a drop-down calendar. Setup
 * decides from the second label whether the second row shows, and SetDates fills the boxes. DateOf
 * reads a box back as a date at midnight or nullopt. ValidateOK refuses an unreadable shown box,
 * and Ask ties these together, copying the dates out only on OK.
 */
#include "windows/inptmanage/TfrmInputDate.h"

#include "errors/VxError.h"
#include "frame/ActionGuard.h"
#include "frame/forms/FormDisplay.h"
#include "hostapi/Records.h"
#include "values/DateTime.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace vx {

namespace {

// Digits go into fixed places; an untouched box reads as empty.
const char* const DateMask = "0000-00-00;_";

std::optional<DateTime> DateOf(const QLineEdit& edit) {
    // An empty or half-filled mask, or an impossible day such as month 13, fails to parse and
    // yields nullopt. A parsed value is cut to its date part.
    std::optional<DateTime> date = DateTime::Parse(edit.text().toStdString());
    if (date)
        date = date->DatePart();
    return date;
}

} // namespace

TfrmInputDate::TfrmInputDate(QWidget* parent) : TDForm(parent) {
    auto* grid = new QGridLayout(Body());
    grid->setContentsMargins(16, 16, 16, 8);
    grid->setHorizontalSpacing(8);
    for (int i = 0; i < 2; ++i) {
        m_labels[i] = new QLabel(Body());
        m_boxes[i] = MakeDateBox(m_edits[i]);
        // Row 0 is the start box and row 1 the end box. The label's buddy lets its shortcut focus
        // the edit.
        m_edits[i]->setObjectName(i == 0 ? QStringLiteral("edtStart") : QStringLiteral("edtEnd"));
        m_labels[i]->setBuddy(m_edits[i]);
        grid->addWidget(m_labels[i], i, 0);
        grid->addWidget(m_boxes[i], i, 1);
    }
    // An empty stretching third row keeps the two rows at the top when the dialog grows.
    grid->setRowStretch(2, 1);
    resize(300, 160);
}

TfrmInputDate::~TfrmInputDate() = default;

QWidget* TfrmInputDate::MakeDateBox(QLineEdit*& edit) {
    auto* box = new QWidget(Body());
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    edit = new QLineEdit(box);
    edit->setInputMask(QString::fromLatin1(DateMask));
    edit->setClearButtonEnabled(true);
    edit->setToolTip(QStringLiteral("格式：yyyy-mm-dd"));
    row->addWidget(edit, 1);

    // The drop-down calendar, as date boxes have: picking a day fills the box.
    auto* drop = new QToolButton(box);
    drop->setArrowType(Qt::DownArrow);
    drop->setPopupMode(QToolButton::InstantPopup);
    // NoFocus keeps focus in the edit when the arrow is clicked.
    drop->setFocusPolicy(Qt::NoFocus);
    auto* menu = new QMenu(drop);
    auto* calendar = new QCalendarWidget(menu);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(calendar);
    menu->addAction(action);
    drop->setMenu(menu);
    QLineEdit* target = edit;
    // Each time the menu opens, the calendar jumps to the box's date, or to today when the box
    // holds none.
    ConnectGuarded(menu, &QMenu::aboutToShow, calendar, [target, calendar] {
        const std::optional<DateTime> shown = DateOf(*target);
        calendar->setSelectedDate(shown ? QDate(shown->Year(), shown->Month(), shown->Day())
                                        : QDate::currentDate());
    });
    connect(calendar, &QCalendarWidget::clicked, menu, [target, menu](QDate date) {
        RunGuarded(menu, [target, menu, date] {
            // Written in the same yyyy-MM-dd shape as the mask, so DateOf can read it back.
            target->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
            menu->close();
            target->setFocus();
        });
    });
    row->addWidget(drop);
    return box;
}

void TfrmInputDate::Setup(const std::string& title, const std::string& label1,
                          const std::string& label2) {
    setWindowTitle(QString::fromStdString(title));
    m_labels[0]->setText(QString::fromStdString(label1));
    m_labels[1]->setText(QString::fromStdString(label2));
    // An empty second label switches to one-date mode, which hides the second row and limits
    // validation to the first box.
    m_twoDates = !label2.empty();
    m_labels[1]->setVisible(m_twoDates);
    m_boxes[1]->setVisible(m_twoDates);
}

void TfrmInputDate::SetDates(const std::optional<DateTime>& start,
                             const std::optional<DateTime>& end) {
    const std::optional<DateTime>* dates[2] = {&start, &end};
    for (int i = 0; i < 2; ++i)
        m_edits[i]->setText(*dates[i] ? QString::fromStdString((*dates[i])->ToDateText())
                                      : QString());
}

std::optional<DateTime> TfrmInputDate::StartDate() const {
    return DateOf(*m_edits[0]);
}

std::optional<DateTime> TfrmInputDate::EndDate() const {
    return DateOf(*m_edits[1]);
}

bool TfrmInputDate::ValidateOK() {
    // In one-date mode only the first box is checked, so a hidden end box never blocks OK.
    for (int i = 0; i < (m_twoDates ? 2 : 1); ++i) {
        // A box holding no possible date counts as empty.
        if (!DateOf(*m_edits[i])) {
            m_edits[i]->setFocus();
            throw VxError(m_labels[i]->text().toStdString() + "不能为空！");
        }
    }
    return true;
}

bool TfrmInputDate::Ask(QWidget* parent, const std::string& title, const std::string& label1,
                        const std::string& label2, DateTime& start, DateTime& end) {
    TfrmInputDate dialog(parent);
    dialog.Setup(title, label1, label2);
    dialog.SetDates(start, end);
    if (ShowFormModal(dialog) != vx::hostapi::MsgResult::Ok)
        return false;
    // StartDate has a value here because ValidateOK refuses OK while the first box is unreadable.
    start = *dialog.StartDate();
    // In one-date mode the hidden box still holds what SetDates put there. So end either takes
    // that date or, when the box is empty or unreadable, keeps its old value cut to midnight.
    if (const std::optional<DateTime> second = dialog.EndDate())
        end = *second;
    else
        end = end.DatePart();
    return true;
}

} // namespace vx
