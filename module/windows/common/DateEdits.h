#pragma once
// The date boxes of the clerk's windows: a date-only editor with a calendar, and the dates it
// shows as the logic's date-times (the time of day is 0).
#include "values/DateTime.h"

#include <QDate>

class QDateEdit;
class QWidget;

namespace vx::windows {

/// A date-only editor `name` ("yyyy-MM-dd") with a calendar pop-up.
QDateEdit* MakeDateEdit(QWidget* parent, const char* name);
/// The date at 00:00; an invalid date is the empty date-time.
vx::DateTime FromQDate(const QDate& date);
QDate ToQDate(vx::DateTime date);

} // namespace vx::windows
