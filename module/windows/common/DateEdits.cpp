/*
 * Makes the clerk's date boxes and converts between Qt dates and the logic's date-times. The dates
 * go in at midnight, and an invalid Qt date becomes the empty date-time.
 */
#include "windows/common/DateEdits.h"

#include <QDateEdit>

namespace vx::windows {

QDateEdit* MakeDateEdit(QWidget* parent, const char* name) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat("yyyy-MM-dd");
    edit->setCalendarPopup(true);
    return edit;
}

vx::DateTime FromQDate(const QDate& date) {
    return date.isValid() ? vx::DateTime::FromParts(date.year(), date.month(), date.day())
                          : vx::DateTime();
}

QDate ToQDate(vx::DateTime date) {
    return QDate(date.Year(), date.Month(), date.Day());
}

} // namespace vx::windows
