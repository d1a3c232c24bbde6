#pragma once

#include "properties/onevalueproperty.h"
#include "properties/property.h"

#include <QString>

enum class TMessageLevel : quint8;

// The settings group "Log": which of the lesser messages reach a document's log.
// Errors and the levels above them always do.
class TLogSettings : public TProperty
{
public:
    explicit TLogSettings(TProperty* parent, QString name = QStringLiteral("Log"));

    TBooleanProperty& WriteInformation() const { return *m_writeInformation; }
    TBooleanProperty& WriteHints() const { return *m_writeHints; }
    TBooleanProperty& WriteWarnings() const { return *m_writeWarnings; }

    // Whether a message of level goes into the log.
    bool Accepts(TMessageLevel level) const;

private:
    TBooleanProperty* m_writeInformation;
    TBooleanProperty* m_writeHints;
    TBooleanProperty* m_writeWarnings;
};

// The one instance the logs read; the settings tree takes its values in and out
// like those of any other group. For the main thread.
TLogSettings& LogSettings();
