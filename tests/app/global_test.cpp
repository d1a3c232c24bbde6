/*
 * Checks how TGlobal finds, reads and writes the program's files, using a temporary directory for
 * each test. A test puts files in place, builds a TGlobal on a command line, that directory and
 * the base name "tessel", and calls Load(); changes are then stored at once or by SaveAtExit(),
 * and StoredValue() reads them back from disk. The naming, log and generation groups and the
 * interface language exist outside TGlobal, which only hangs the groups into its settings tree
 * while it lives. They carry their values from test to test unless they are reset.
 */
#include "app/global.h"

#include "app/commandline.h"
#include "app/settings.h"
#include "app/sheetformsettings.h"
#include "elements/palette.h"
#include "foundation/localization.h"
#include "markup/knot.h"
#include "naming/namingsettings.h"
#include "platform/sound.h"
#include "processing/generationsettings.h"
#include "processing/logsettings.h"
#include "render/sheetsettings.h"

#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class GlobalTest : public testing::Test
{
protected:
    // Runs after the test body has destroyed its TGlobal, so these resets reach no settings tree
    // and no file.
    void TearDown() override
    {
        // The program-wide groups and the interface language outlive every TGlobal.
        NamingSettings().ResetToDefault();
        LogSettings().ResetToDefault();
        GenerationSettings().ResetToDefault();
        Localization().SetLanguage(kEnglishLanguage);
    }

    QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    // A failed ASSERT here only leaves this helper; the test itself goes on with the failure
    // recorded.
    void WriteFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Gives an empty array when the file cannot be opened, so a missing file and an empty one look
    // alike.
    QByteArray ReadFile(const QString& name) const
    {
        QFile file(PathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The "Value" of the knot at path in the settings file; "<none>" without it.
    QString StoredValue(const QString& path) const
    {
        TKnot root;
        try {
            root.LoadFromFile(PathOf("tessel.settings"));
        } catch (...) {
            return "<no file>";
        }
        TKnot* knot = root.FindPath(path);
        return knot ? knot->ReadString(u"Value", "<empty>") : "<none>";
    }

    // Googletest makes a new fixture object for each test, so no test sees another's files; the
    // directory is deleted with the object.
    QTemporaryDir m_dir;
    TCommandLine m_commandLine;
};

TEST_F(GlobalTest, NamesTheThreeFilesAndLetsTheCommandLineReplaceThem)
{
    WriteFile("own.recentfiles", "<own><File FileName=a.tsl/></own>");
    // Two arguments are recognised by their endings, whatever the letter case, as ".SESSION"
    // shows. No such session file exists here, as only its name is checked.
    TCommandLine commandLine({"doc.tsl", PathOf("own.recentfiles"), "-exit", PathOf("x.SESSION")});
    TGlobal global(commandLine, m_dir.path(), "tessel");
    EXPECT_EQ(global.SettingsFile().FileName(), PathOf("tessel.settings"));
    global.Load();

    EXPECT_EQ(global.SettingsFile().FileName(), PathOf("tessel.settings"));
    EXPECT_EQ(global.SettingsFile().LoadStatus(), TSessionLoadStatus::Missing);
    EXPECT_EQ(global.RecentFilesFile().FileName(), PathOf("own.recentfiles"));
    EXPECT_EQ(global.RecentFilesFile().LoadStatus(), TSessionLoadStatus::Loaded);
    EXPECT_EQ(global.SessionFile().FileName(), PathOf("x.SESSION"));
    // Arguments taken as file names are removed from the list; the others keep their order.
    EXPECT_EQ(commandLine.Arguments(), QStringList({"doc.tsl", "-exit"}));
}

TEST_F(GlobalTest, SettingsTreeCarriesEveryGroupUnderItsKey)
{
    TGlobal global(m_commandLine, m_dir.path(), "tessel");
    TSettings& settings = global.Settings();
    struct Case
    {
        QStringList path;
        // Compared by address: the tree must hold the very object the accessor returns, not an
        // equal copy.
        const TProperty* group;
    };
    const Case cases[] = {
        {{"General"}, &settings.General()},
        {{"Sheet"}, &settings.Sheet()},
        {{"Search"}, &settings.Search()},
        {{"Print"}, &settings.Print()},
        {{"Misc"}, &settings.Misc()},
        {{"Sheet", "Sounds"}, &settings.Sounds()},
        {{"Sheet", "Naming"}, &NamingSettings()},
        {{"Sheet", "Log"}, &LogSettings()},
        {{"Sheet", "Generation"}, &GenerationSettings()},
        {{"SheetForm"}, &settings.SheetForm()},
        {{"PaletteForm"}, &settings.PaletteForm()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join(u'/').toStdString());
        EXPECT_EQ(settings.Find(c.path), c.group);
    }
    // An unknown key gives null instead of a new group.
    EXPECT_EQ(settings.Find({"Sheet", "Localization"}), nullptr);
    EXPECT_EQ(settings.Find({"General", "Language"}), &settings.General().Language());
    EXPECT_TRUE(settings.Misc().BackupOnSave().Value());
}

TEST_F(GlobalTest, GivesTheProgramWideGroupsBackWhenItEnds)
{
    {
        // The inner block ends this TGlobal early, so the checks below see what its destructor
        // leaves behind.
        TGlobal global(m_commandLine, m_dir.path(), "tessel");
        // A value set on purpose, to show later that the group outlived the tree.
        NamingSettings().FillDigits().SetValue(3);
        EXPECT_NE(NamingSettings().Parent(), nullptr);
        EXPECT_EQ(&SheetSettings(), &global.Settings().Sheet()) << "documents' sheets use it";
    }
    EXPECT_EQ(NamingSettings().Parent(), nullptr);
    EXPECT_EQ(SheetSettings().Parent(), nullptr) << "back to the defaults";
    EXPECT_EQ(LogSettings().Parent(), nullptr);
    EXPECT_EQ(GenerationSettings().Parent(), nullptr);
    EXPECT_EQ(NamingSettings().FillDigits().Value(), 3) << "the group itself lives on";
    // And the next tree can take them again.
    TGlobal again(m_commandLine, m_dir.path(), "tessel");
    EXPECT_EQ(again.Settings().Find({"Sheet", "Naming"}), &NamingSettings());
}

TEST_F(GlobalTest, FirstRunChoosesTheLanguageAndWritesTheSettingsAtExit)
{
    TGlobal global(m_commandLine, m_dir.path(), "tessel");
    global.Load();
    // The program has strings in English only, so any system language gives "ENU".
    EXPECT_EQ(global.Settings().General().Language().Value(), "ENU");
    // The language chosen on the first run counts as a change that still has to reach the file.
    EXPECT_TRUE(global.SettingsNotYetWritten());
    EXPECT_EQ(Localization().Language(), kEnglishLanguage);
    EXPECT_EQ(Localization().FallbackLanguage(), kEnglishLanguage);
    EXPECT_FALSE(QFileInfo::exists(PathOf("tessel.settings"))) << "written at exit, not before";

    // The result lists what could not be written, so an empty list means success.
    EXPECT_EQ(global.SaveAtExit(), QStringList());
    EXPECT_EQ(StoredValue("General.Language"), "ENU");
    EXPECT_EQ(StoredValue("Misc.BackupOnSave"), "<none>") << "defaults stay out of the file";
    EXPECT_FALSE(global.SettingsNotYetWritten());
    EXPECT_EQ(global.SettingsFile().Knot().ChildCount(), 0) << "the knot is only a passage";
}

TEST_F(GlobalTest, ReadsStoredSettingsAndWritesThemOnlyWhenTheyChange)
{
    // Compared byte for byte after SaveAtExit(), line ends and tabs included.
    const QByteArray stored = "<tessel>\r\n"
                              "\t<General><Language Value=DEU/></General>\r\n"
                              "\t<Misc><BackupOnSave Value=0/></Misc>\r\n"
                              "\t<Sheet><Naming><FillDigits Value=4/></Naming></Sheet>\r\n"
                              "</tessel>\r\n";
    WriteFile("tessel.settings", stored);
    TGlobal global(m_commandLine, m_dir.path(), "tessel");
    global.Load();
    EXPECT_EQ(global.Settings().General().Language().Value(), "DEU");
    EXPECT_FALSE(global.Settings().Misc().BackupOnSave().Value());
    EXPECT_EQ(NamingSettings().FillDigits().Value(), 4);
    // The id that belongs to the stored code "DEU"; loading applies it without a further call.
    EXPECT_EQ(Localization().Language(), 1031);
    EXPECT_FALSE(global.SettingsNotYetWritten());
    EXPECT_EQ(global.SettingsFile().Knot().ChildCount(), 0);

    EXPECT_EQ(global.SaveAtExit(), QStringList());
    EXPECT_EQ(ReadFile("tessel.settings"), stored) << "unchanged settings are not rewritten";

    // True is the default, so the stored 0 vanishes from the file instead of turning into 1. The
    // other two values differ from their defaults and stay.
    global.Settings().Misc().BackupOnSave().SetValue(true);
    EXPECT_EQ(StoredValue("Misc.BackupOnSave"), "<none>") << "written at once, back at default";
    EXPECT_EQ(StoredValue("General.Language"), "DEU");
    EXPECT_EQ(StoredValue("Sheet.Naming.FillDigits"), "4");
    EXPECT_FALSE(global.SettingsNotYetWritten());
}

TEST_F(GlobalTest, InterfaceLanguageFollowsTheSetting)
{
    struct Case
    {
        const char* code;
        TLanguageId language;
    };
    const Case cases[] = {
        {"FRA", 1036},
        {"ENU", kEnglishLanguage},
        {"XYZ", kEnglishLanguage}, // unknown codes give the fallback
        {"deu", kEnglishLanguage}, // codes are exact, letter case included
        {"", kEnglishLanguage},
    };
    WriteFile("tessel.settings", "<tessel><General><Language Value=ITA/></General></tessel>");
    TGlobal global(m_commandLine, m_dir.path(), "tessel");
    global.Load();
    EXPECT_EQ(Localization().Language(), 1040) << "chosen once at load";
    // SetValue() alone switches the language; Load() is not called again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        global.Settings().General().Language().SetValue(c.code);
        EXPECT_EQ(Localization().Language(), c.language);
    }
}

TEST_F(GlobalTest, UnreadableSettingsGiveDefaultsWithoutAFirstRun)
{
    // A directory under the file's name exists but cannot be read as a file, which gives
    // Unreadable rather than Missing.
    QDir(m_dir.path()).mkdir("tessel.settings");
    TGlobal global(m_commandLine, m_dir.path(), "tessel");
    global.Load();
    EXPECT_EQ(global.SettingsFile().LoadStatus(), TSessionLoadStatus::Unreadable);
    // Empty, not "ENU": the language is chosen only when the file is missing. Nothing then waits
    // to be written, so settings that could not be read are not replaced at exit.
    EXPECT_EQ(global.Settings().General().Language().Value(), "");
    EXPECT_FALSE(global.SettingsNotYetWritten());
    EXPECT_EQ(global.SaveAtExit(), QStringList()) << "nothing to write, so nothing fails";
}

TEST_F(GlobalTest, SettingsThatCannotBeWrittenAreTriedAgainAtExit)
{
    // An existing file without values, so Load() does not treat this as a first run with a
    // language to store.
    WriteFile("tessel.settings", "<tessel/>");
    TGlobal global(m_commandLine, m_dir.path(), "tessel");
    global.Load();
    QFile::remove(PathOf("tessel.settings"));
    // The directory now blocks the path, so the write that SetValue() starts must fail.
    QDir(m_dir.path()).mkdir("tessel.settings");
    // False differs from the default and has to be stored. The failed write does not undo the
    // change; it only leaves the settings marked as not yet written.
    global.Settings().Misc().BackupOnSave().SetValue(false);
    EXPECT_TRUE(global.SettingsNotYetWritten());

    // Frees the path again, so the second attempt at exit can create the file.
    QDir(m_dir.path()).rmdir("tessel.settings");
    EXPECT_EQ(global.SaveAtExit(), QStringList());
    EXPECT_EQ(StoredValue("Misc.BackupOnSave"), "0");
}

} // namespace
