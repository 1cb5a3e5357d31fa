#pragma once
// Display formats of footer totals: a number pattern such as "0.######" or "0", optionally with
// text around it ("合计(0.######)", "共(0)条"). "0" digits are always shown, "#" digits only
// when they are not trailing zeros; rounding is half away from zero.
#include "values/Currency.h"

#include <QString>

namespace vx::widgets {

QString FormatSummary(const QString& pattern, double value);
/// Exact for money: the currency's own decimals are rounded, never a double's.
QString FormatSummary(const QString& pattern, Currency value);
/// Texts (dates, for minimum and maximum) go into the pattern's place as they are.
QString FormatSummaryText(const QString& pattern, const QString& text);

} // namespace vx::widgets
