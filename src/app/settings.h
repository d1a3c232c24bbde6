#pragma once

#include "properties/onevalueproperty.h"
#include "properties/property.h"

#include <QString>
#include <QStringList>

#include <vector>

class TGenerationSettings;
class TLogSettings;
class TNamingSettings;
class TPaletteFormSettings;
class TPrintSettings;
class TSheetFormSettings;
class TSheetSettings;
class TSoundSettings;

// The settings group "General": the interface language as a three-letter code
// ("ENU"), empty until the first start chooses the user's language.
class TGeneralSettings : public TProperty
{
public:
    explicit TGeneralSettings(TProperty* parent, QString name = QStringLiteral("General"));

    TStringProperty& Language() const { return *m_language; }

protected:
    // The user's system language when the program has texts in it, else "ENU".
    void SetFirstStartDefaults() override;

private:
    TStringProperty* m_language;
};

// The settings group "Search": the defaults of the find dialog's switches.
class TSearchSettings : public TProperty
{
public:
    explicit TSearchSettings(TProperty* parent, QString name = QStringLiteral("Search"));

    TBooleanProperty& CaseSensitiveByDefault() const { return *m_caseSensitive; }
    TBooleanProperty& VisibleOnlyByDefault() const { return *m_visibleOnly; }
    TBooleanProperty& EnabledOnlyByDefault() const { return *m_enabledOnly; }

private:
    TBooleanProperty* m_caseSensitive;
    TBooleanProperty* m_visibleOnly;
    TBooleanProperty* m_enabledOnly;
};

// The settings group "Misc": "BackupOnSave" (default on) keeps a backup copy of
// a document's file before its first save in a run.
class TMiscSettings : public TProperty
{
public:
    explicit TMiscSettings(TProperty* parent, QString name = QStringLiteral("Misc"));

    TBooleanProperty& BackupOnSave() const { return *m_backupOnSave; }

private:
    TBooleanProperty* m_backupOnSave;
};

// The whole settings tree, as the settings file holds it: the root (without a
// name) with "General", "Sheet", "Search", "Print" and "Misc", the groups of the
// other layers below "Sheet" ("Sounds", "Naming", "Log", "Generation") and the
// window groups "SheetForm" and "PaletteForm". The program-wide groups of the
// lower layers (naming, log, generation) are borrowed: the tree carries them
// while it exists and gives them back, unchanged in value, when destroyed; only
// one tree may borrow them at a time. Everything else it owns.
class TSettings : public TProperty
{
public:
    TSettings();
    ~TSettings() override;

    TGeneralSettings& General() const { return *m_general; }
    TSheetSettings& Sheet() const { return *m_sheet; }
    TSearchSettings& Search() const { return *m_search; }
    TPrintSettings& Print() const { return *m_print; }
    TMiscSettings& Misc() const { return *m_misc; }
    TSoundSettings& Sounds() const { return *m_sounds; }
    TNamingSettings& Naming() const;
    TLogSettings& Log() const;
    TGenerationSettings& Generation() const;
    TSheetFormSettings& SheetForm() const { return *m_sheetForm; }
    TPaletteFormSettings& PaletteForm() const { return *m_paletteForm; }

    // The property reached from the root through the keys of path, or nullptr.
    TProperty* Find(const QStringList& path);

private:
    // Makes group the last member of parent without giving it to the tree.
    void Borrow(TProperty& group, TProperty& parent);

    TGeneralSettings* m_general;
    TSheetSettings* m_sheet;
    TSearchSettings* m_search;
    TPrintSettings* m_print;
    TMiscSettings* m_misc;
    TSoundSettings* m_sounds;
    TSheetFormSettings* m_sheetForm;
    TPaletteFormSettings* m_paletteForm;
    std::vector<TProperty*> m_borrowed;
};
