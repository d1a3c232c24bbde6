#pragma once

#include "properties/onevalueproperty.h"
#include "properties/property.h"
#include "render/sheettheme.h"

#include <QString>

#include <memory>

// The font size a "FontSize" key holds; anything unknown counts as Normal.
TSheetFontSize FontSizeOf(const TEnumProperty& property);

// The settings group "Sheet": which theme and font size a sheet uses and a few
// editing switches. It also owns the theme, made on first use and shared by every
// sheet that uses these settings. A change of "Theme" drops the theme (the next
// use loads the new one); a change of "FontSize" scales the theme already loaded
// again. However the values change (set, loaded, assigned, reset), Theme answers
// a theme that matches them.
class TSheetSettings : public TProperty
{
public:
    explicit TSheetSettings(TProperty* parent, QString name = QStringLiteral("Sheet"));
    ~TSheetSettings() override;

    TStringProperty& ThemeName() const { return *m_themeName; }
    TEnumProperty& FontSize() const { return *m_fontSize; }
    TBooleanProperty& NonPrintingCharacters() const { return *m_nonPrintingCharacters; }
    TIntegerProperty& CaretSize() const { return *m_caretSize; }
    TBooleanProperty& FocusNew() const { return *m_focusNew; }
    TBooleanProperty& DropDownOnFocusNew() const { return *m_dropDownOnFocusNew; }
    TBooleanProperty& IncreaseWorkspaceHeight() const { return *m_increaseWorkspaceHeight; }

    TSheetFontSize CurrentFontSize() const { return FontSizeOf(*m_fontSize); }
    int ScaleSize(int value) const { return ScaleForFontSize(value, CurrentFontSize()); }

    // The theme for the current "Theme" and "FontSize" values. Loading falls back
    // to the built-in theme, so this does not fail for a missing theme file.
    TSheetTheme& Theme();
    // Whether a theme is loaded now (for callers that must not trigger loading).
    bool HasTheme() const { return m_theme != nullptr; }

private:
    // Owned by the group as its members (node children).
    TStringProperty* m_themeName;
    TEnumProperty* m_fontSize;
    TBooleanProperty* m_nonPrintingCharacters;
    TIntegerProperty* m_caretSize;
    TBooleanProperty* m_focusNew;
    TBooleanProperty* m_dropDownOnFocusNew;
    TBooleanProperty* m_increaseWorkspaceHeight;

    std::unique_ptr<TSheetTheme> m_theme;
    // What the theme was loaded and scaled for.
    QString m_loadedThemeName;
    TSheetFontSize m_scaledFontSize = TSheetFontSize::Normal;
};

// The "Sheet" group the program's documents make their sheets with: the one
// installed (the settings tree's, while it exists), else a group of defaults
// that lives as long as the program. For the main thread.
TSheetSettings& SheetSettings();
// Installs group (not owned; nullptr: back to the defaults). Sheets made with
// an installed group must be gone before it is.
void SetSheetSettings(TSheetSettings* group);

// The settings group "Print": theme and font size of printed sheets, and the scale
// of the printout in percent (1 to 500; a stored scale outside reads as its bound).
class TPrintSettings : public TProperty
{
public:
    explicit TPrintSettings(TProperty* parent, QString name = QStringLiteral("Print"));

    TStringProperty& ThemeName() const { return *m_themeName; }
    TEnumProperty& FontSize() const { return *m_fontSize; }
    TIntegerProperty& Scale() const { return *m_scale; }

    // Gives sheet, the settings of a temporary printing sheet, this theme and font size.
    void ApplyTo(TSheetSettings& sheet) const;

private:
    TStringProperty* m_themeName;
    TEnumProperty* m_fontSize;
    TIntegerProperty* m_scale;
};
