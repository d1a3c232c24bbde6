#include "naming/namingsettings.h"

#include <QLocale>

#include <limits>

namespace {

const QStringList kFillModeChoices = {QString(), QStringLiteral("Upper"), QStringLiteral("Lower"),
                                      QStringLiteral("Extra")};

// Puts "_" before each capital that follows a character that is not one, and
// before the last capital of a run when a small letter (anything but a capital
// or "_") follows it: ExtraHTMLPage becomes Extra_HTML_Page. Working from the
// end keeps the positions still to be looked at where they were.
QString WithUnderscores(QString text)
{
    for (qsizetype i = text.size() - 1; i >= 1; --i) {
        if (!text.at(i).isUpper())
            continue;
        const bool afterSmall = !text.at(i - 1).isUpper();
        const bool endsRun =
            i + 1 < text.size() && !text.at(i + 1).isUpper() && text.at(i + 1) != u'_';
        if (afterSmall || endsRun)
            text.insert(i, u'_');
    }
    return text;
}

} // namespace

TNamingSettings::TNamingSettings(TProperty* parent, QString name)
    : TProperty(parent, std::move(name)),
      m_fillEnabled(new TBooleanProperty(this, QStringLiteral("FillEnabled"), true)),
      m_fillMode(new TEnumProperty(this, QStringLiteral("FillMode"), kFillModeChoices)),
      m_fillNumberFirst(new TBooleanProperty(this, QStringLiteral("FillNumberFirst"), true)),
      m_fillUnderscore(new TBooleanProperty(this, QStringLiteral("FillUnderscore"), false)),
      // A stored count of digits outside 1..12 is held at the nearest bound.
      m_fillDigits(new TIntegerProperty(this, QStringLiteral("FillDigits"), 1, 1, 12,
                                        TOutOfRangeRead::Clamps))
{
}

QString TNamingSettings::StyledBase(const QString& base) const
{
    QString text = m_fillUnderscore->Value() ? WithUnderscores(base) : base;
    const QLocale locale;
    switch (m_fillMode->Value()) {
    case fmUpper:
        return locale.toUpper(text);
    case fmLower:
        return locale.toLower(text);
    case fmExtra:
        // HTMLPage stays as it is, Page becomes page.
        if (!text.isEmpty() && !(text.size() > 1 && text.at(1).isUpper()))
            text.replace(0, 1, locale.toLower(text.left(1)));
        return text;
    default:
        return text;
    }
}

QString TNamingSettings::ProposeName(const QString& base, bool numberFirst,
                                     const std::function<bool(const QString& name)>& isTaken) const
{
    const QString text = StyledBase(base);
    const bool numberAlways = numberFirst && m_fillNumberFirst->Value();
    const QString prefix = m_fillUnderscore->Value() && !text.isEmpty() ? text + u'_' : text;
    const int digits = m_fillDigits->Value();
    for (int counter = 1;; ++counter) {
        QString candidate;
        if (counter == 1 && !numberAlways) {
            candidate = text;
        } else {
            const QString number = QString::number(counter);
            candidate = prefix + QString(qMax(0, digits - int(number.size())), u'0') + number;
        }
        if (!isTaken(candidate))
            return candidate;
        if (counter == std::numeric_limits<int>::max())
            return QString();
    }
}

TNamingSettings& NamingSettings()
{
    static TNamingSettings settings(nullptr);
    return settings;
}
