/*
 * Checks the values a document root computes from its scheme's file name, the name and version
 * held by the application's namespace, and the helper that cuts a folder out of a file name. The
 * tests reach a value either by name through a namespace, using ValueOf, or directly through the
 * root's elements. The file name comes in when a TRootDocument is built or later through its
 * scheme, and the values must follow it in both cases.
 */
#include "processing/insidevalues.h"

#include "foundation/localization.h"
#include "markup/pathutils.h"
#include "naming/namespace.h"
#include "processingfixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

namespace {

QString ValueOf(TNamespace& nameSpace, const QString& name)
{
    TNamespaceItem* item = nameSpace.FindByName(name);
    auto* value = item ? dynamic_cast<TInsideValueElement*>(item->Target()) : nullptr;
    return value ? value->InsideValue() : QStringLiteral("<none>");
}

TEST(InsideValues, SourcePathAndNameFollowTheDocumentsFileName)
{
    const QString temp = QDir::toNativeSeparators(QDir::tempPath());
    // An unsaved document reports the temp folder with one separator at its end, so one is added
    // only where the system's path lacks it.
    const QString tempFolder =
        temp.endsWith(PlatformPathSeparator()) ? temp : temp + PlatformPathSeparator();
    struct TCase
    {
        const char* name;
        QString fileName;
        QString path;
        QString sourceName;
    } const cases[] = {
        {"never saved", QString(), tempFolder, QStringLiteral("Unsaved")},
        {"Windows drive", QStringLiteral("C:\\Docs\\Guide.tsl"), QStringLiteral("C:\\Docs\\"),
         QStringLiteral("Guide")},
        {"Linux folder", QStringLiteral("/home/ann/docs/Guide.tsl"),
         QStringLiteral("/home/ann/docs/"), QStringLiteral("Guide")},
        {"Windows server, dots in the name", QStringLiteral("\\\\srv\\share\\user.guide.tsl"),
         QStringLiteral("\\\\srv\\share\\"), QStringLiteral("user.guide")},
        {"no extension", QStringLiteral("/data/README"), QStringLiteral("/data/"),
         QStringLiteral("README")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty fileName makes the fixture skip SetFileName, which keeps the first case
        // unsaved.
        TRootDocument document(QStringLiteral("<Doc/>"), c.fileName);
        EXPECT_EQ(ValueOf(document.Namespace(), QStringLiteral("SourcePath")), c.path);
        // Just the last extension goes: "user.guide.tsl" gives "user.guide", and "README" stays
        // whole.
        EXPECT_EQ(ValueOf(document.Namespace(), QStringLiteral("SourceName")), c.sourceName);
    }
}

TEST(InsideValues, AreComputedOnEachRequest)
{
    TRootDocument document;
    EXPECT_EQ(document.Root().SourceNameValue().InsideValue(), QStringLiteral("Unsaved"));
    // Saving under a new name changes both at once.
    document.scheme->SetFileName(QStringLiteral("/work/Manual.tsl"));
    EXPECT_EQ(document.Root().SourceNameValue().InsideValue(), QStringLiteral("Manual"));
    EXPECT_EQ(document.Root().SourcePathValue().InsideValue(), QStringLiteral("/work/"));
}

TEST(InsideValues, AreReservedHiddenNamesListedLast)
{
    TRootDocument document;
    TNamespaceItem* path = document.Namespace().FindByName(QStringLiteral("SourcePath"));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->Flags(), 7);
    EXPECT_EQ(path->Caption(), LoadString(4322));
    EXPECT_EQ(path->Key(), QString::number(document.Root().SourcePathValue().ID()));
    EXPECT_GE(path->ImageIndex(), 0);
    EXPECT_EQ(document.Namespace().OwnItemCount(), 2u);
}

TEST(ApplicationNamespace, HoldsTheProgramsNameAndVersion)
{
    // The version is shared by the whole process, so the old one is kept here and put back at the
    // end for the tests that follow.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1.4"));
    TNamespace& application = ApplicationNamespace();
    EXPECT_EQ(&ApplicationNamespace(), &application);
    EXPECT_EQ(application.OwnItemCount(), 2u);
    EXPECT_EQ(ValueOf(application, QStringLiteral("ApplicationName")), LoadString(4000));
    EXPECT_EQ(ValueOf(application, QStringLiteral("ApplicationVersion")), QStringLiteral("3.1.4"));
    EXPECT_EQ(application.FindByName(QStringLiteral("ApplicationName"))->Flags(), 7);
    QCoreApplication::setApplicationVersion(version);
}

TEST(SourceFolderOf, EndsWithTheSeparatorOfTheNamesRoot)
{
    // The separator follows the form of the name, not the machine the test runs on: a drive letter
    // turns "C:/Docs/" into "C:\Docs\", while a leading slash keeps slashes.
    EXPECT_EQ(SourceFolderOf(QStringLiteral("C:/Docs/a.tsl")), QStringLiteral("C:\\Docs\\"));
    EXPECT_EQ(SourceFolderOf(QStringLiteral("/a.tsl")), QStringLiteral("/"));
    EXPECT_EQ(SourceFolderOf(QStringLiteral("C:\\a.tsl")), QStringLiteral("C:\\"));
}

} // namespace
