#include "elements/finddata.h"

#include "foundation/localization.h"
#include "platform/messagebox.h"

#include <QLocale>

TFindData::TFindData(TVisualElement* scope, QString text, bool matchCase)
    : m_scope(scope), m_text(std::move(text)), m_matchCase(matchCase)
{
}

bool TFindData::Matches(const QString& text) const
{
    if (m_matchCase)
        return QString::localeAwareCompare(text, m_text) == 0;
    const QLocale locale;
    return QString::localeAwareCompare(locale.toLower(text), locale.toLower(m_text)) == 0;
}

void TFindData::NotFound() const
{
    TMessageBoxFlags flags;
    flags.icon = TMessageIcon::Information;
    ShowMessageBox(FormatString(2334, {m_text}), QString(), flags);
}
