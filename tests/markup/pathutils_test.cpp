/*
 * Runs tables of paths through the functions that make a path relative, expand it, tidy it and
 * take it apart. MakeRelative and ExpandPath are tested as a pair, since expanding a relative
 * result against the same base has to give the target back. Paths are handled as plain text in
 * Windows and Linux form, and no test touches a file. The file name test holds only where names
 * are compared with case.
 */
#include "markup/pathutils.h"

#include "testsupport/qtprinters.h"

#include <gtest/gtest.h>

namespace {

// Windows-style inputs keep "\" in their results because their root (a drive or a
// server) only means something on Windows; everything else is built with "/".
struct TRelativeCase
{
    // Taken as a folder even without a separator at its end: from C:\a\b to C:\a\x\d.txt is one
    // step up, giving ..\x\d.txt.
    const char* base;
    const char* target;
    const char* expected;
};

constexpr TRelativeCase kRelativeCases[] = {
    {R"(C:\a\b)", R"(C:\a\b\c\d.txt)", R"(.\c\d.txt)"},
    {R"(C:\a\b)", R"(C:\a\x\d.txt)", R"(..\x\d.txt)"},
    {R"(C:\a\b)", R"(C:\a\b)", "."},
    {R"(C:\a\b\)", R"(C:\a\b\)", R"(.\)"},
    {R"(C:\a\b)", R"(C:\a)", ".."},
    {R"(C:/a/b)", R"(C:\a\b\c\d.txt)", R"(.\c\d.txt)"},
    {R"(\\srv\share\a)", R"(\\srv\share\b\f.txt)", R"(..\b\f.txt)"},
    {"/a/b", "/a/b/c/d.txt", "./c/d.txt"},
    {"/a/b", "/a/x/d.txt", "../x/d.txt"},
    {"/a/b", "/a/b", "."},
    {"/a/b/", "/a/b/c/", "./c/"},
    {"/a/b", "/a/B/f", "../B/f"},
    // Unchanged: another drive, a root that differs in case, another server, an
    // empty side, or a Windows path seen from a Linux folder.
    {R"(C:\a)", R"(D:\a\f.txt)", R"(D:\a\f.txt)"},
    {R"(C:\A)", R"(c:\a\f.txt)", R"(c:\a\f.txt)"},
    {R"(\\srv\a)", R"(\\other\a\f)", R"(\\other\a\f)"},
    {"", R"(C:\x)", R"(C:\x)"},
    {R"(C:\x)", "", ""},
    {"/home/u/docs", R"(C:\x\f.txt)", R"(C:\x\f.txt)"},
};

TEST(PathUtils, MakeRelativeAndBackAgain)
{
    for (const TRelativeCase& c : kRelativeCases) {
        SCOPED_TRACE(std::string(c.base) + " -> " + c.target);
        const QString relative =
            MakeRelative(QString::fromUtf8(c.base), QString::fromUtf8(c.target));
        EXPECT_EQ(relative, QString::fromUtf8(c.expected));
        // Targets that come back unchanged are left out of the round trip. The row with an empty
        // target could not pass it, because an empty path expands to the base and not to an empty
        // string.
        if (relative != QString::fromUtf8(c.target)) {
            EXPECT_EQ(ExpandPath(QString::fromUtf8(c.base), relative), QString::fromUtf8(c.target));
        }
    }
}

// An absolute path replaces the base, an empty one gives the base itself, and anything else is
// applied to the base step by step.
struct TExpandCase
{
    const char* base;
    const char* path;
    const char* expected;
};

TEST(PathUtils, ExpandPath)
{
    constexpr TExpandCase cases[] = {
        {R"(C:\a\b)", R"(..\..\..\x)", R"(C:\x)"},
        {R"(C:\a\b)", R"(.\c\d.txt)", R"(C:\a\b\c\d.txt)"},
        {R"(C:\a\b)", R"(.\)", R"(C:\a\b\)"},
        {R"(C:\a\b)", R"(D:\y)", R"(D:\y)"},
        {R"(C:\a\b)", "", R"(C:\a\b)"},
        {R"(\\srv\share\a)", R"(..\..\..\x)", R"(\\srv\x)"},
        // A relative name stored on Windows resolves against a Linux folder.
        {"/home/u/docs", R"(..\img\a.png)", "/home/u/img/a.png"},
        {"/home/u/docs/", "../img/a.png", "/home/u/img/a.png"},
        {"/a/b", "../../../x", "/x"},
        {"/a/b", "c/./d/", "/a/b/c/d/"},
        {"/a/b", "/etc/x", "/etc/x"},
        {"/a", "../", "/"},
        // A relative base keeps the steps it cannot take.
        {"a", "../../x", "../x"},
    };
    for (const TExpandCase& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.path);
        EXPECT_EQ(ExpandPath(QString::fromUtf8(c.base), QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(PathUtils, NormalizePath)
{
    // In a\b\..\..\..\c the first two steps use up b and a, and the third has nothing left to
    // remove and stays, giving ../c. Doubled separators inside a path shrink to one, while one at
    // the end is kept.
    constexpr std::pair<const char*, const char*> cases[] = {
        {R"(C:\a\\b\..\c)", R"(C:\a\c)"},
        {R"(C:\a\b\..\)", R"(C:\a\)"},
        {"/a//b/../c", "/a/c"},
        {R"(a\b\..\c)", "a/c"},
        // A path that starts with "." keeps its steps.
        {R"(..\a\..\b)", "../a/../b"},
        // Steps that climb out of a relative path stay; the root is never removed.
        {R"(a\b\..\..\..\c)", "../c"},
        {R"(C:\..\x)", R"(C:\x)"},
        {"/../x", "/x"},
        {R"(\\srv\share\..\x)", R"(\\srv\x)"},
        // Only a ".." that a separator follows is a step.
        {"a/b/..", "a/b/.."},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(NormalizePath(QString::fromUtf8(path)), QString::fromUtf8(expected));
    }
}

TEST(PathUtils, PartsRootsAndNames)
{
    // Separators of both kinds at the start, at the end or doubled give no empty parts, so the
    // list does not show whether the path had a root.
    EXPECT_EQ(SplitPath(u"\\a/b\\\\c\\"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(SplitPath(u""), QStringList());

    // Drives and servers come back without their colon or backslashes. Everything else gives "/",
    // even the relative x\y, so this result cannot tell whether a path is absolute.
    constexpr std::pair<const char16_t*, const char16_t*> roots[] = {
        {uR"(\\srv\share\x)", u"srv"},
        {uR"(\\srv)", u"srv"},
        {uR"(C:\x)", u"C"},
        {u"/usr/x", u"/"},
        {u"//usr/x", u"/"},
        {uR"(x\y)", u"/"},
    };
    for (const auto& [path, root] : roots) {
        SCOPED_TRACE(QString::fromUtf16(path).toStdString());
        EXPECT_EQ(PathRoot(path), QString::fromUtf16(root));
    }

    struct TNameCase
    {
        const char16_t* path;
        const char16_t* extension;
        const char16_t* name;
    };
    // The last dot of the last part divides name and extension: file.tar.gz gives file.tar and gz.
    // The dot in the folder dir.x does not count, a dot at the start of the name does, and the
    // colon of a drive also ends the folder part.
    constexpr TNameCase names[] = {
        {uR"(C:\dir.x\file.tar.gz)", u"gz", u"file.tar"},
        {u"/dir.x/file", u"", u"file"},
        {u"/x/.hidden", u"hidden", u""},
        {u"C:name.txt", u"txt", u"name"},
        {u"plain", u"", u"plain"},
    };
    for (const TNameCase& c : names) {
        SCOPED_TRACE(QString::fromUtf16(c.path).toStdString());
        EXPECT_EQ(ExtractExtNoDot(c.path), QString::fromUtf16(c.extension));
        EXPECT_EQ(FileNameNoExt(c.path), QString::fromUtf16(c.name));
    }
}

TEST(PathUtils, AbsolutePaths)
{
    for (const char16_t* path : {uR"(C:\x)", u"c:", uR"(\\srv\x)", u"/x"})
        EXPECT_TRUE(IsAbsolutePath(path)) << QString::fromUtf16(path).toStdString();
    // A single leading "\" names neither drive nor server and is not absolute, unlike a single
    // "/".
    for (const char16_t* path : {uR"(\x)", u"x/y", u"./x", u""})
        EXPECT_FALSE(IsAbsolutePath(path)) << QString::fromUtf16(path).toStdString();
}

TEST(PathUtils, FileNamesCompareExactlyOnLinux)
{
    // The entries differ only in case, so a comparison that ignored case would return 0 for the
    // first lookup.
    const QStringList list{"/d/Notes.tsl", "/d/notes.tsl"};
    EXPECT_EQ(IndexOfFileName(list, u"/d/notes.tsl"), 1);
    EXPECT_EQ(IndexOfFileName(list, u"/d/NOTES.tsl"), -1);
    EXPECT_TRUE(SameFileName(u"/d/a", u"/d/a"));
}

} // namespace
