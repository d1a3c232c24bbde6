/*
 * Builds the settings tree out of property nodes, each attached to its parent as it is
 * constructed. The root's constructor creates the owned groups, hangs the program-wide ones below
 * "Sheet" through Borrow, and then makes its own sheet group the current one for documents. The
 * destructor undoes the last two steps before the base class takes the tree apart. Find reaches a
 * node by its keys.
 */
#include "app/settings.h"

#include "app/sheetformsettings.h"
#include "elements/palette.h"
#include "foundation/languagecodes.h"
#include "naming/namingsettings.h"
#include "platform/sound.h"
#include "processing/generationsettings.h"
#include "processing/logsettings.h"
#include "render/sheetsettings.h"

namespace {

// The string every language table has: the program's title. A language counts
// as one the program speaks when its table holds it.
constexpr int kTitleString = 4000;

} // namespace

TGeneralSettings::TGeneralSettings(TProperty* parent, QString name)
    : TProperty(parent, std::move(name)),
      m_language(new TStringProperty(this, QStringLiteral("Language"), QString()))
{
}

void TGeneralSettings::SetFirstStartDefaults()
{
    m_language->SetValue(DefaultLanguageCode(kTitleString));
}

TSearchSettings::TSearchSettings(TProperty* parent, QString name)
    : TProperty(parent, std::move(name)),
      m_caseSensitive(new TBooleanProperty(this, QStringLiteral("CaseSensitiveByDefault"), false)),
      m_visibleOnly(new TBooleanProperty(this, QStringLiteral("VisibleOnlyByDefault"), false)),
      m_enabledOnly(new TBooleanProperty(this, QStringLiteral("EnabledOnlyByDefault"), false))
{
}

TMiscSettings::TMiscSettings(TProperty* parent, QString name)
    : TProperty(parent, std::move(name)),
      m_backupOnSave(new TBooleanProperty(this, QStringLiteral("BackupOnSave"), true))
{
}

// The sound group hangs below m_sheet, so m_sheet must stay declared before m_sounds in the class:
// members are initialized in declaration order.
TSettings::TSettings()
    : TProperty(nullptr, QString()), m_general(new TGeneralSettings(this)),
      m_sheet(new TSheetSettings(this)), m_search(new TSearchSettings(this)),
      m_print(new TPrintSettings(this)), m_misc(new TMiscSettings(this)),
      m_sounds(new TSoundSettings(m_sheet))
{
    Borrow(NamingSettings(), *m_sheet);
    Borrow(LogSettings(), *m_sheet);
    Borrow(GenerationSettings(), *m_sheet);
    m_sheetForm = new TSheetFormSettings(this);
    m_paletteForm = new TPaletteFormSettings(this);
    // The documents' sheets follow the tree's "Sheet" group.
    SetSheetSettings(m_sheet);
}

TSettings::~TSettings()
{
    // Another sheet group may have been set since construction; only this tree's own is withdrawn,
    // before it is destroyed.
    if (&SheetSettings() == m_sheet)
        SetSheetSettings(nullptr);
    // The borrowed groups outlive the tree; the tree must not free them.
    for (TProperty* group : m_borrowed)
        group->SetParent(nullptr);
}

void TSettings::Borrow(TProperty& group, TProperty& parent)
{
    // A node has one parent at a time, so a second tree borrowing the same group stops here in
    // debug builds.
    Q_ASSERT(!group.Parent());
    group.SetParent(&parent);
    m_borrowed.push_back(&group);
}

TNamingSettings& TSettings::Naming() const
{
    return NamingSettings();
}

TLogSettings& TSettings::Log() const
{
    return LogSettings();
}

TGenerationSettings& TSettings::Generation() const
{
    return GenerationSettings();
}

TProperty* TSettings::Find(const QStringList& path)
{
    // Each key descends one level: {"Misc", "BackupOnSave"} goes from the root to m_misc, then to
    // its switch. An empty path answers the root itself, and among children of equal name the
    // first wins.
    TProperty* at = this;
    for (const QString& key : path) {
        TProperty* member = nullptr;
        for (TNode* child = at->FirstChild(); child && !member; child = child->NextSibling()) {
            auto* property = dynamic_cast<TProperty*>(child);
            if (property && property->Name() == key)
                member = property;
        }
        if (!member)
            return nullptr;
        at = member;
    }
    return at;
}
