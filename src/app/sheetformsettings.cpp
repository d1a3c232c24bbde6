/*
 * Builds the settings group with its one switch, on by default.
 */
#include "app/sheetformsettings.h"

TSheetFormSettings::TSheetFormSettings(TProperty* parent, QString name)
    : TProperty(parent, std::move(name)),
      m_showHints(new TBooleanProperty(this, QStringLiteral("ShowHints"), true))
{
}
