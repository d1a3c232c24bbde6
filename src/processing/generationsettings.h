#pragma once

#include "properties/onevalueproperty.h"
#include "properties/property.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The settings group "Generation": what every generator adds to the files it
// writes (a read-only attribute, the header lines).
class TGenerationSettings : public TProperty
{
public:
    explicit TGenerationSettings(TProperty* parent, QString name = QStringLiteral("Generation"));

    TBooleanProperty& MakeReadOnly() const { return *m_makeReadOnly; }
    TBooleanProperty& InsertWarning() const { return *m_insertWarning; }
    TBooleanProperty& InsertSourceName() const { return *m_insertSourceName; }
    TBooleanProperty& InsertDate() const { return *m_insertDate; }
    TBooleanProperty& InsertTime() const { return *m_insertTime; }

    // The header lines of a generated file, each only when its setting is on:
    // the program that wrote it (programName), the document's file name without
    // its folder (only when documentFileName is not empty) and the date of the
    // run, with its time when "InsertTime" is on too, in the system's short
    // formats.
    QStringList HeaderLines(const QString& programName, const QString& documentFileName,
                            const QDateTime& processingTime) const;

private:
    TBooleanProperty* m_makeReadOnly;
    TBooleanProperty* m_insertWarning;
    TBooleanProperty* m_insertSourceName;
    TBooleanProperty* m_insertDate;
    TBooleanProperty* m_insertTime;
};

// The one instance the generators read; the settings tree takes its values in
// and out like those of any other group. Read by worker threads, written only
// while no processor runs.
TGenerationSettings& GenerationSettings();
