/*
 * Connects stored settings with the theme a sheet draws with. TSheetSettings::Theme compares the
 * stored theme name and font size with what the loaded theme was made for, and loads or rescales
 * only when they differ. SheetSettings hands out one shared group, either the installed one or a
 * set of defaults. TPrintSettings::ApplyTo copies its theme and font size into another group,
 * whose next Theme call then picks them up.
 */
#include "render/sheetsettings.h"

namespace {

// FontSizeOf reads the choices by position, 1 for Large and 2 for Great, so reordering this list
// would change what a value means.
const QStringList kFontSizeChoices = {QString(), QStringLiteral("Large"), QStringLiteral("Great")};
const QString kDefaultTheme = QStringLiteral("Default");

// The width of a thin window border, the caret's width unless the user chose one.
constexpr int kSystemBorderWidth = 1;

} // namespace

TSheetFontSize FontSizeOf(const TEnumProperty& property)
{
    switch (property.Value()) {
    case 1:
        return TSheetFontSize::Large;
    case 2:
        return TSheetFontSize::Great;
    default:
        return TSheetFontSize::Normal;
    }
}

// --- TSheetSettings ---------------------------------------------------------

TSheetSettings::TSheetSettings(TProperty* parent, QString name)
    : TProperty(parent, std::move(name)),
      m_themeName(new TStringProperty(this, QStringLiteral("Theme"), kDefaultTheme)),
      m_fontSize(new TEnumProperty(this, QStringLiteral("FontSize"), kFontSizeChoices)),
      m_nonPrintingCharacters(
          new TBooleanProperty(this, QStringLiteral("NonPrintingCharacters"), false)),
      m_caretSize(
          new TIntegerProperty(this, QStringLiteral("CaretSize"), kSystemBorderWidth, 1, 20)),
      m_focusNew(new TBooleanProperty(this, QStringLiteral("FocusNew"), false)),
      m_dropDownOnFocusNew(new TBooleanProperty(this, QStringLiteral("DropDownOnFocusNew"), true)),
      m_increaseWorkspaceHeight(
          new TBooleanProperty(this, QStringLiteral("IncreaseWorkspaceHeight"), true))
{
}

TSheetSettings::~TSheetSettings() = default;

TSheetTheme& TSheetSettings::Theme()
{
    // Checked on every use rather than on change messages: loading from a knot
    // and resetting store values without telling anyone.
    if (m_theme && m_loadedThemeName != m_themeName->Value())
        m_theme.reset();
    const TSheetFontSize fontSize = CurrentFontSize();
    if (!m_theme) {
        // Built in a local first, so a throw while loading leaves m_theme empty and the next call
        // tries again.
        auto theme = std::make_unique<TSheetTheme>();
        LoadTheme(*theme, m_themeName->Value());
        theme->Scale(ThemeScaleFor(fontSize));
        m_theme = std::move(theme);
        m_loadedThemeName = m_themeName->Value();
        m_scaledFontSize = fontSize;
    } else if (m_scaledFontSize != fontSize) {
        // Scale works from the sizes as read, so going from Great to Large needs no reload.
        // References to the theme stay valid here; a new theme name ends them.
        m_theme->Scale(ThemeScaleFor(fontSize));
        m_scaledFontSize = fontSize;
    }
    return *m_theme;
}

namespace {

TSheetSettings*& InstalledSheetSettings()
{
    static TSheetSettings* installed = nullptr;
    return installed;
}

} // namespace

TSheetSettings& SheetSettings()
{
    if (TSheetSettings* installed = InstalledSheetSettings())
        return *installed;
    static TSheetSettings defaults(nullptr);
    return defaults;
}

void SetSheetSettings(TSheetSettings* group)
{
    InstalledSheetSettings() = group;
}

// --- TPrintSettings ---------------------------------------------------------

TPrintSettings::TPrintSettings(TProperty* parent, QString name)
    : TProperty(parent, std::move(name)),
      m_themeName(new TStringProperty(this, QStringLiteral("Theme"), kDefaultTheme)),
      m_fontSize(new TEnumProperty(this, QStringLiteral("FontSize"), kFontSizeChoices)),
      // A stored scale beyond the range is held at its bound rather than reset.
      m_scale(
          new TIntegerProperty(this, QStringLiteral("Scale"), 50, 1, 500, TOutOfRangeRead::Clamps))
{
}

void TPrintSettings::ApplyTo(TSheetSettings& sheet) const
{
    // Spans both SetValue calls. The print scale is left out, as a sheet's settings have no place
    // for it.
    const TPropertyUpdate update(sheet);
    sheet.ThemeName().SetValue(m_themeName->Value());
    sheet.FontSize().SetValue(m_fontSize->Value());
}
