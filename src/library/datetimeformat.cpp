/*
 * Turns a mask into text in one pass from left to right. A first scan looks for a 12-hour marker,
 * since the hour is usually written before it; the main loop then handles quoted text, markers,
 * runs of a specifier letter and literal characters, in that order. The one state carried between
 * specifiers is whether an hour came last, which decides if "mm" means minutes or month.
 */
#include "library/datetimeformat.h"

namespace {

QChar Lower(QChar c)
{
    return c.toLower();
}

// The first character of a locale format that is neither a letter nor a quote.
QString SeparatorIn(const QString& format, QChar fallback)
{
    // With "dd.MM.yyyy" this stops at the first "." and returns it; a format of letters, quotes
    // and spaces alone gives the fallback.
    for (QChar c : format)
        if (!c.isLetter() && c != u'\'' && c != u'"' && !c.isSpace())
            return QString(c);
    return QString(fallback);
}

enum class TMarker { None, AmPmSlash, APSlash, LocaleAmPm };

// The 12-hour marker that starts at position i, and its length.
TMarker MarkerAt(QStringView mask, qsizetype i, qsizetype& length)
{
    const QStringView rest = mask.mid(i);
    // None of the three markers is a prefix of another, so the order of the tests does not affect
    // the result.
    if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
        length = 5;
        return TMarker::AmPmSlash;
    }
    if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
        length = 3;
        return TMarker::APSlash;
    }
    if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
        length = 4;
        return TMarker::LocaleAmPm;
    }
    length = 0;
    return TMarker::None;
}

// Quoted text is skipped just as the formatter skips it, so an "am/pm" inside quotes does not
// switch the hours to the 12-hour clock. An unclosed quote hides the rest of the mask.
bool HasMarker(QStringView mask)
{
    QChar quote;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        qsizetype length = 0;
        if (MarkerAt(mask, i, length) != TMarker::None)
            return true;
    }
    return false;
}

// The digits are a minimum width: 5 with two digits gives "05", while 12 with one digit still
// gives "12".
QString Padded(int value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

} // namespace

QString FormatDateTimeMask(QStringView mask, const QDateTime& moment, const QLocale& locale)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Must be known before the loop: in "h:nn am/pm" the hour is written before the marker is
    // reached.
    const bool twelveHour = HasMarker(mask);
    const QString dateSeparator = SeparatorIn(locale.dateFormat(QLocale::ShortFormat), u'/');
    const QString timeSeparator = SeparatorIn(locale.timeFormat(QLocale::ShortFormat), u':');
    const QString shortDate = locale.toString(date, QLocale::ShortFormat);
    const QString longDate = locale.toString(date, QLocale::LongFormat);
    const QString shortTime = locale.toString(time, QLocale::ShortFormat);
    const QString longTime = locale.toString(time, QLocale::LongFormat);

    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    // Counts equal letters from the current position, ignoring case, without moving it; the loop
    // advances by the count afterwards.
    const auto runOf = [&](QChar letter) {
        qsizetype n = 0;
        while (i + n < mask.size() && Lower(mask[i + n]) == letter)
            ++n;
        return n;
    };
    while (i < mask.size()) {
        const QChar c = mask[i];
        if (c == u'\'' || c == u'"') {
            // A quote ends at the next quote of the same kind, so the other kind can stand inside
            // it. Without a closing quote the rest of the mask is copied.
            const qsizetype close = mask.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? mask.size() : close;
            out += mask.mid(i + 1, end - i - 1);
            i = close < 0 ? end : end + 1;
            continue;
        }
        qsizetype markerLength = 0;
        const TMarker marker = MarkerAt(mask, i, markerLength);
        if (marker != TMarker::None) {
            const bool pm = time.hour() >= 12;
            const bool upper = c.isUpper();
            QString text;
            if (marker == TMarker::AmPmSlash)
                text = pm ? QStringLiteral("pm") : QStringLiteral("am");
            else if (marker == TMarker::APSlash)
                text = pm ? QStringLiteral("p") : QStringLiteral("a");
            else
                text = pm ? locale.pmText() : locale.amText();
            // The case of the marker's first letter decides for the whole text: "AM/PM" gives "PM"
            // where "am/pm" gives "pm". The locale's own text keeps its case.
            out += (marker != TMarker::LocaleAmPm && upper) ? text.toUpper() : text;
            i += markerLength;
            afterHour = false;
            continue;
        }
        const QChar letter = Lower(c);
        qsizetype n = 1;
        switch (letter.unicode()) {
        case u'c':
            out += shortDate + u' ' + longTime;
            break;
        case u'd':
            n = runOf(letter);
            if (n <= 2)
                out += Padded(date.day(), int(n));
            else if (n == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else
                out += n == 5 ? shortDate : longDate;
            break;
        case u'm':
            n = runOf(letter);
            // In "hh:mm" the colon leaves the flag set, so "mm" is minutes; in "yyyy-mm" it is the
            // month. Three or more letters give a month name even after an hour.
            if (afterHour && n <= 2)
                out += Padded(time.minute(), int(n));
            else if (n <= 2)
                out += Padded(date.month(), int(n));
            else
                out += locale.monthName(date.month(),
                                        n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case u'y':
            n = runOf(letter);
            // For 2024, one or two letters give "24", three or more "2024".
            out += n <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4);
            break;
        case u'h': {
            n = runOf(letter);
            int hour = time.hour();
            if (twelveHour)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += Padded(hour, n >= 2 ? 2 : 1);
            break;
        }
        case u'n':
            n = runOf(letter);
            out += Padded(time.minute(), n >= 2 ? 2 : 1);
            break;
        case u's':
            n = runOf(letter);
            out += Padded(time.second(), n >= 2 ? 2 : 1);
            break;
        case u'z':
            n = runOf(letter);
            // The value is milliseconds, not a fraction: 7 gives "7" for "z" and "zz", and "007"
            // for "zzz".
            out += Padded(time.msec(), n >= 3 ? 3 : 1);
            break;
        case u't':
            n = runOf(letter);
            out += n == 1 ? shortTime : longTime;
            break;
        case u'/':
            // Separators continue past the end of the loop body, so the flag for a preceding hour
            // survives them.
            out += dateSeparator;
            i += 1;
            continue;
        case u':':
            out += timeSeparator;
            i += 1;
            continue;
        default:
            // Literal text neither starts nor ends the minutes-after-hour rule.
            out += c;
            i += 1;
            continue;
        }
        // A specifier other than the hour clears the flag: in "hh:nn mm" the last part is the
        // month.
        afterHour = letter == u'h';
        i += n;
    }
    return out;
}
