/*
 * Formats footer totals by a number pattern. Parse splits the pattern around its first run of
 * digit placeholders and counts the decimals it requires and allows. Digits rounds an integer
 * scaled by a power of ten to the allowed decimals, then pads or trims the fraction. The double
 * overload first turns the value into such an integer through fixed-point text; the currency
 * overload passes its scaled value with four decimals.
 */
#include "grid/SummaryFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vx::widgets {

namespace {

struct Pattern {
    QString prefix;
    QString suffix;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool found = false;
};

Pattern Parse(const QString& text) {
    Pattern p;
    int start = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'0' || text[i] == u'#') {
            start = i;
            break;
        }
    }
    if (start < 0) {
        p.prefix = text;
        return p;
    }
    int i = start;
    // Commas in the integer part are skipped and do not group the digits.
    while (i < text.size() && (text[i] == u'0' || text[i] == u'#' || text[i] == u','))
        ++i;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && (text[i] == u'0' || text[i] == u'#')) {
            if (text[i] == u'0')
                p.minDecimals = p.maxDecimals + 1;
            ++p.maxDecimals;
            ++i;
        }
    }
    p.prefix = text.left(start);
    p.suffix = text.mid(i);
    p.found = true;
    return p;
}

/// `scaled` holds the value times 10^`scale`; the digits are rounded to the pattern.
QString Digits(std::int64_t scaled, int scale, const Pattern& p) {
    const bool negative = scaled < 0;
    // Adding one after negating scaled + 1 keeps INT64_MIN from overflowing.
    std::uint64_t magnitude = negative ? std::uint64_t(-(scaled + 1)) + 1 : std::uint64_t(scaled);
    int decimals = scale;
    // One digit is dropped per step: 123456 at scale 4 with two decimals allowed becomes 12346,
    // then 1235, so 12.3456 shows as 12.35.
    while (decimals > p.maxDecimals) { // half away from zero
        const std::uint64_t rest = magnitude % 10;
        magnitude = magnitude / 10 + (rest >= 5 ? 1 : 0);
        --decimals;
    }
    QString digits = QString::number(magnitude);
    // Leading zeros leave at least one whole digit: magnitude 5 with two decimals gives "005",
    // shown as "0.05".
    if (digits.size() <= decimals)
        digits = QString(decimals - digits.size() + 1, u'0') + digits;
    QString whole = digits.left(digits.size() - decimals);
    QString fraction = digits.mid(digits.size() - decimals);
    while (fraction.size() > p.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    while (fraction.size() < p.minDecimals)
        fraction += u'0';
    QString result = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    // A value that rounds to zero shows no minus sign: -0.001 under "0.00" shows "0.00".
    if (negative && magnitude != 0)
        result.prepend(u'-');
    return result;
}

} // namespace

QString FormatSummary(const QString& pattern, double value) {
    const Pattern p = Parse(pattern);
    if (!p.found)
        return p.prefix;
    if (!std::isfinite(value))
        return p.prefix + QString::number(value) + p.suffix;
    // Up to 6 decimals (the longest pattern used) through the shortest decimal of the double.
    const int scale = std::max(p.maxDecimals, 0);
    // Larger values, and digit strings that toLongLong cannot hold, fall through to Qt's plain
    // fixed-point text below.
    if (std::fabs(value) < 9e12) {
        // Three extra decimals let Digits round the decimal text rather than the binary value:
        // 2.675 under "0.00" prints as "2.67500", scales to 267500 with 5 decimals and rounds to
        // "2.68".
        const QString shortest = QString::number(value, 'f', std::min(scale + 3, 15));
        const bool negative = shortest.startsWith(u'-');
        QString body = negative ? shortest.mid(1) : shortest;
        const int dot = body.indexOf(u'.');
        const int decimals = dot < 0 ? 0 : int(body.size()) - dot - 1;
        body.remove(u'.');
        bool ok = false;
        std::int64_t scaled = body.toLongLong(&ok);
        if (ok)
            return p.prefix + Digits(negative ? -scaled : scaled, decimals, p) + p.suffix;
    }
    return p.prefix + QString::number(value, 'f', p.maxDecimals) + p.suffix;
}

QString FormatSummary(const QString& pattern, Currency value) {
    const Pattern p = Parse(pattern);
    if (!p.found)
        return p.prefix;
    return p.prefix + Digits(value.Scaled(), 4, p) + p.suffix;
}

QString FormatSummaryText(const QString& pattern, const QString& text) {
    const Pattern p = Parse(pattern);
    return p.found ? p.prefix + text + p.suffix : p.prefix;
}

} // namespace vx::widgets
