#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

// Formats a moment by a date-time mask, the way document authors write them:
// "yyyy.mm.dd hh:nn:ss". Specifiers (case does not matter): d, dd (day),
// ddd, dddd (day name), ddddd, dddddd (short and long date); m, mm (month, or
// minutes right after an hour), mmm, mmmm (month name); yy, yyyy (year); h, hh
// (hour); n, nn (minutes); s, ss (seconds); z, zzz (milliseconds); t, tt (short
// and long time); c (short date and long time); am/pm, a/p and ampm (12-hour
// clock with its marker); "/" and ":" the locale's date and time separators.
// Text in single or double quotes is copied as it is, and so is every other
// character. Names, separators and formats come from locale.
QString FormatDateTimeMask(QStringView mask, const QDateTime& moment,
                           const QLocale& locale = QLocale::system());
