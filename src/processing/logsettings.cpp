/*
 * Holds three switches, each on by default, and answers for a message level whether the log takes
 * it by reading the switch of that level.
 */
#include "processing/logsettings.h"

#include "elements/elementmessages.h"

TLogSettings::TLogSettings(TProperty* parent, QString name)
    : TProperty(parent, std::move(name)),
      m_writeInformation(new TBooleanProperty(this, QStringLiteral("WriteInformation"), true)),
      m_writeHints(new TBooleanProperty(this, QStringLiteral("WriteHints"), true)),
      m_writeWarnings(new TBooleanProperty(this, QStringLiteral("WriteWarnings"), true))
{
}

bool TLogSettings::Accepts(TMessageLevel level) const
{
    switch (level) {
    case TMessageLevel::Information:
        return m_writeInformation->Value();
    case TMessageLevel::Hint:
        return m_writeHints->Value();
    case TMessageLevel::Warning:
        return m_writeWarnings->Value();
    default:
        // Levels without a switch of their own pass, so no setting can hide an error.
        return true;
    }
}

TLogSettings& LogSettings()
{
    static TLogSettings settings(nullptr);
    return settings;
}
