#pragma once

#include <QString>
#include <QStringList>

// Text operations on file paths; none of them touches the file system.
//
// Documents travel between systems, so "\" and "/" are both separators here. A
// path is absolute when its second character is ":" (a drive), when it starts
// with "\\" (a server), or, outside Windows, when it starts with "/". A result
// that is built rather than passed through uses "\" when its root is a drive or
// a server, since such a path only means something on Windows, and the
// platform's separator otherwise: a relative name stored as "..\img\a.png" on
// Windows expands against a Linux folder to ".../img/a.png", which the system
// can open. Letter case counts wherever names are compared, except in
// SameFileName on Windows.

// The separator results are built with when no drive or server root says otherwise.
QChar PlatformPathSeparator();
bool IsPathSeparator(QChar ch);
bool IsAbsolutePath(QStringView path);

// The text after the last "." of the last part, without the dot; empty when none.
QString ExtractExtNoDot(QStringView fileName);
// The last part without its extension and the dot before it.
QString FileNameNoExt(QStringView fileName);

// Whether the names denote the same file as the system sees names: ignoring case
// on Windows, exactly elsewhere, where Notes.tsl and notes.tsl are two files.
bool SameFileName(QStringView a, QStringView b);
// The first entry that is SameFileName with name, or -1.
qsizetype IndexOfFileName(const QStringList& list, QStringView name);

// Doubled separators become one (a leading server "\\" stays); then, unless the
// path starts with ".", every folder followed by ".." and a separator is removed
// with it. A ".." right after the root is dropped, so the root stays.
QString NormalizePath(QStringView path);
// The non-empty parts between separators, in order.
QStringList SplitPath(QStringView path);
// The server name of "\\server\...", the drive letter of "C:...", otherwise the
// platform separator.
QString PathRoot(QStringView path);

// Target relative to baseFolder: "./c/d.txt", "../x/d.txt", "." for the folder
// itself. Target comes back unchanged when either is empty or the roots differ
// (letter case included). A result keeps a trailing separator only when target
// has one.
QString MakeRelative(QStringView baseFolder, QStringView target);
// Path resolved against baseFolder: "." parts are skipped and ".." removes the
// previous part, never the drive or server of the base. An absolute path comes
// back unchanged, an empty one gives baseFolder. The result keeps a trailing
// separator only when path has one.
QString ExpandPath(QStringView baseFolder, QStringView path);
