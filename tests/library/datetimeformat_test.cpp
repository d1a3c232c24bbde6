/*
 * Runs date and time masks through FormatDateTimeMask with fixed moments and compares the text for
 * a US English and a German locale. One table covers field widths, quoted text, names and
 * separators, the other the twelve-hour clock.
 */
#include "library/datetimeformat.h"

#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTimeFormat, MasksFormatTheMomentWithTheLocalesNamesAndSeparators)
{
    // A slash stands for the locale's date separator, so dd/mm gives 05/03 in English and 05.03 in
    // German, while dots and hyphens are copied as they are.
    struct Case
    {
        const char* mask;
        const char* english;
        const char* german;
    } cases[] = {
        {"yyyy.mm.dd hh:nn:ss", "2024.03.05 07:08:09", "2024.03.05 07:08:09"},
        {"dd.mm.yy", "05.03.24", "05.03.24"},
        {"d.m.yyyy h:n:s", "5.3.2024 7:8:9", "5.3.2024 7:8:9"},
        {"YYYY-MM-DD", "2024-03-05", "2024-03-05"},
        {"ddd dddd mmm mmmm", "Tue Tuesday Mar March", "Di. Dienstag März März"},
        {"hh:mm", "07:08", "07:08"}, // m right after an hour stands for minutes
        {"h:nn am/pm", "7:08 am", "7:08 am"},
        {"h:nn AM/PM a/p A/P", "7:08 AM a A", "7:08 AM a A"},
        {"zzz z", "042 42", "042 42"},
        {"dd/mm hh:nn", "05/03 07:08", "05.03 07:08"},
        {"'yyyy' \"at\" hh", "yyyy at 07", "yyyy at 07"},
        {"'unclosed", "unclosed", "unclosed"},
        {"[x]", "[x]", "[x]"},
        {"", "", ""},
    };
    // Day, month, hour, minute and second have one digit each, so d gives 5 where dd gives 05. The
    // 42 milliseconds tell z (42) from zzz (042).
    const QDateTime moment(QDate(2024, 3, 5), QTime(7, 8, 9, 42));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const QString mask = QString::fromUtf8(c.mask);
        EXPECT_EQ(FormatDateTimeMask(mask, moment, english).toStdString(), c.english);
        EXPECT_EQ(FormatDateTimeMask(mask, moment, german).toStdString(), c.german);
    }
}

TEST(DateTimeFormat, TheTwelveHourClockMarksNoonAndMidnight)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case
    {
        QTime time;
        const char* expected;
    } cases[] = {
        {QTime(0, 5), "12:05 am"},
        {QTime(12, 5), "12:05 pm"},
        {QTime(23, 59), "11:59 pm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The am/pm mark switches hh to twelve hours: 0:05 becomes 12:05 am and 23:59 becomes
        // 11:59 pm.
        EXPECT_EQ(FormatDateTimeMask(u"hh:nn am/pm", QDateTime(QDate(2024, 1, 1), c.time), english)
                      .toStdString(),
                  c.expected);
    }
}

} // namespace
