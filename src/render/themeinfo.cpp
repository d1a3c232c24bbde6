/*
 * Turns the text of theme attributes into colours, margins, numbers, flags and fill modes, and
 * picks an installed font family from a list of names. The readers share one pattern: a missing
 * attribute gives the default silently, while bad text gives a default or a clamped value and a
 * problem appended through Report to the caller's list. Font choice is separate from the reader:
 * SystemFontFamilies builds a lookup function, and ChooseFontFamily asks such a function name by
 * name until one answers.
 */
#include "render/themeinfo.h"

#include "markup/knot.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <algorithm>

namespace {

// Blanks around the number are allowed, so " 12 " gives 12. Empty text, other characters or a
// number beyond the int range give nothing, which callers must tell apart from a real 0.
std::optional<int> ParseItem(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

} // namespace

TThemeInfoReader::TThemeInfoReader(const QImage& picture, QList<TThemeProblem>& problems)
    : m_picture(picture), m_problems(problems)
{
}

// With an empty name the place is the knot alone, otherwise "Knot.Attribute". Two problems count
// as the same when both place and reason match.
void TThemeInfoReader::Report(const TKnot& knot, QStringView name, const QString& reason)
{
    QString place = knot.Name();
    if (!name.isEmpty())
        place += u'.' + name.toString();
    // Elements that fall back to one knot read it again; say each fault once.
    const TThemeProblem problem{place, reason};
    if (!m_problems.contains(problem))
        m_problems.append(problem);
}

std::optional<QRgb> TThemeInfoReader::ReadPixel(TKnot& knot, QStringView name)
{
    TKnotParam* param = knot.FindAttribute(name);
    if (!param)
        return std::nullopt;
    const QString text = param->AsText();
    const QList<QStringView> items = QStringView(text).split(u',');
    // Both items stay empty unless there are exactly two, so "5" and "1,2,3" end in the same
    // report as "a,b".
    const std::optional<int> x = items.size() == 2 ? ParseItem(items[0]) : std::nullopt;
    const std::optional<int> y = items.size() == 2 ? ParseItem(items[1]) : std::nullopt;
    if (!x || !y) {
        Report(knot, name, u"not a pixel \"x,y\": " + Quoted(text));
        return std::nullopt;
    }
    // Must come before the clamping: a null picture has width 0, and std::clamp may not be given
    // an upper bound of -1 below its lower bound of 0.
    if (m_picture.isNull()) {
        Report(knot, name, QStringLiteral("no picture to take the pixel from"));
        return std::nullopt;
    }
    const int clampedX = std::clamp(*x, 0, m_picture.width() - 1);
    const int clampedY = std::clamp(*y, 0, m_picture.height() - 1);
    // The colour is still returned after this report. In a 10 x 10 picture "12,3" is reported and
    // yields the pixel at 9,3.
    if (clampedX != *x || clampedY != *y)
        Report(knot, name,
               QStringLiteral("pixel %1,%2 lies outside the %3 x %4 picture")
                   .arg(*x)
                   .arg(*y)
                   .arg(m_picture.width())
                   .arg(m_picture.height()));
    return m_picture.pixel(clampedX, clampedY);
}

QMargins TThemeInfoReader::ReadFourNumbers(TKnot& knot, QStringView name, int min, int max)
{
    TKnotParam* param = knot.FindAttribute(name);
    if (!param)
        return {};
    const QString text = param->AsText();
    const QList<QStringView> items = QStringView(text).split(u',');
    if (items.size() > 4)
        Report(knot, name, u"more than four numbers: " + Quoted(text));
    // Items that are blank, unreadable or absent keep this 0, which is not clamped. With a range
    // of 0..255, "5,,300" gives left 5, top 0, right 255 with a report, and bottom 0.
    int values[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < std::min<qsizetype>(4, items.size()); ++i) {
        if (items[i].trimmed().isEmpty())
            continue;
        const std::optional<int> value = ParseItem(items[i]);
        if (!value) {
            Report(knot, name, u"not a number: " + Quoted(items[i].toString()));
            continue;
        }
        values[i] = std::clamp(*value, min, max);
        if (values[i] != *value)
            Report(knot, name,
                   QStringLiteral("%1 lies outside %2..%3").arg(*value).arg(min).arg(max));
    }
    return QMargins(values[0], values[1], values[2], values[3]);
}

TFillMode TThemeInfoReader::ReadFillMode(TKnot& knot, QStringView name)
{
    // Text that is no integer is reported by ReadInteger and comes back as 0, which passes the
    // range check, so the same fault does not cause a second report.
    const int value = ReadInteger(knot, name, 0);
    if (value < 0 || value > 2) {
        Report(knot, name, QStringLiteral("fill mode %1 is not 0, 1 or 2").arg(value));
        return TFillMode::Stretch;
    }
    // The cast relies on the enumerators of TFillMode having the stored values 0 to 2.
    return TFillMode(value);
}

int TThemeInfoReader::ReadInteger(TKnot& knot, QStringView name, int defaultValue)
{
    TKnotParam* param = knot.FindAttribute(name);
    if (!param)
        return defaultValue;
    const QString text = param->AsText();
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok) {
        Report(knot, name, u"not an integer: " + Quoted(text));
        return defaultValue;
    }
    return value;
}

bool TThemeInfoReader::ReadBool(TKnot& knot, QStringView name, bool defaultValue)
{
    TKnotParam* param = knot.FindAttribute(name);
    if (!param)
        return defaultValue;
    const QString text = param->AsText();
    if (const std::optional<bool> value = ParseStoredBool(text))
        return *value;
    Report(knot, name, u"not a Boolean \"0\" or \"1\": " + Quoted(text));
    return defaultValue;
}

TFontFamilyLookup SystemFontFamilies()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return [](const QString&) { return QString(); };
    // Taken once, when the lookup is made; the returned function keeps its own copy of this list
    // and of the generic family.
    const QStringList installed = QFontDatabase::families();
    auto resolve = [](const QString& family) {
        QFont font;
        font.setFamilies({family});
        return QFontInfo(font).family();
    };
    // What a name nobody has installed turns into: the generic default face, which
    // is no substitute for anything.
    const QString generic = resolve(QStringLiteral("Tessel No Such Family"));
    return [installed, generic, resolve](const QString& requested) {
        // Goes before the substitute test, so the generic face itself is found when it is asked
        // for by its installed name. The installed spelling is returned, not the requested one.
        for (const QString& family : installed) {
            if (family.compare(requested, Qt::CaseInsensitive) == 0)
                return family;
        }
        if (requested.isEmpty())
            return QString();
        const QString substitute = resolve(requested);
        if (substitute.isEmpty() || substitute.compare(generic, Qt::CaseInsensitive) == 0)
            return QString();
        return substitute;
    };
}

QString ChooseFontFamily(const QString& names, const TFontFamilyLookup& lookup)
{
    // Calling an empty std::function would throw, so a missing lookup counts as knowing no name.
    if (names.isEmpty() || !lookup)
        return QString();
    for (const QString& name : names.split(u',')) {
        const QString family = lookup(name);
        if (!family.isEmpty())
            return family;
    }
    return QString();
}
