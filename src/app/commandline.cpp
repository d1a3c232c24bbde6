/*
 * Answers queries over a list of program arguments, removing each argument that a query matches.
 * Switch and parameter names are compared whole with ASCII folding, while file masks go through a
 * wildcard matcher with wider case folding. Since a match changes the list, the order of queries
 * matters: a broad file mask asked first can take an argument meant for a later query.
 */
#include "app/commandline.h"

namespace {

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// Switches and parameter names are ASCII words; folding only ASCII keeps a switch
// from matching an argument that merely looks alike under some locale's rules.
bool EqualsIgnoringAsciiCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i].unicode()) != AsciiLower(b[i].unicode()))
            return false;
    return true;
}

bool SameLetterIgnoringCase(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

bool MatchesFileMask(QStringView text, QStringView mask)
{
    // Greedy matching that returns to the last "*" on a mismatch and lets it
    // swallow one more character: linear in practice, never exponential.
    qsizetype t = 0;
    qsizetype m = 0;
    qsizetype starInMask = -1;
    qsizetype textAfterStar = 0;
    while (t < text.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            starInMask = m++;
            textAfterStar = t;
        } else if (m < mask.size() &&
                   (mask[m] == u'?' || SameLetterIgnoringCase(mask[m], text[t]))) {
            ++t;
            ++m;
        } else if (starInMask >= 0) {
            // For "a.b.c" against "*.c", the first dot matches but "b" fails against "c"; the star
            // then takes over "a." and "b" in turn, until the last ".c" matches.
            m = starInMask + 1;
            t = ++textAfterStar;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run; anything else left in the mask is a failure.
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

bool TCommandLine::HasSwitch(QStringView switchText)
{
    for (qsizetype i = 0; i < m_arguments.size(); ++i) {
        if (EqualsIgnoringAsciiCase(m_arguments[i], switchText)) {
            m_arguments.removeAt(i);
            return true;
        }
    }
    return false;
}

bool TCommandLine::GetParameter(QStringView name, QString& value)
{
    for (qsizetype i = 0; i < m_arguments.size(); ++i) {
        const QString& argument = m_arguments[i];
        // Splits at the first equals sign, so "a=b=c" gives the name "a" and the value "b=c".
        const qsizetype equals = argument.indexOf(u'=');
        const QStringView argumentName =
            equals < 0 ? QStringView(argument) : QStringView(argument).left(equals);
        if (!EqualsIgnoringAsciiCase(argumentName, name))
            continue;
        QStringView text = equals < 0 ? QStringView() : QStringView(argument).mid(equals + 1);
        // The size test keeps a lone quote as it is, since it cannot be both ends of a pair.
        if (text.size() > 1 && text.startsWith(u'"') && text.endsWith(u'"'))
            text = text.mid(1, text.size() - 2);
        // Must come before the removal: text is only a view into the argument that removeAt
        // destroys.
        value = text.toString();
        m_arguments.removeAt(i);
        return true;
    }
    return false;
}

bool TCommandLine::GetFile(QStringView mask, QString& fileName, int index)
{
    if (index < 0)
        return false;
    for (qsizetype i = 0; i < m_arguments.size(); ++i) {
        if (!MatchesFileMask(m_arguments[i], mask))
            continue;
        // Counts down on matching arguments only, so index 1 passes over the first match and takes
        // the second.
        if (index-- > 0)
            continue;
        fileName = m_arguments.takeAt(i);
        return true;
    }
    return false;
}
