#pragma once

#include "library/textfields.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// How generators turn document text into the names and the bytes of the files
// they write. Names keep the form documents give them ("\" or "/"), as the path
// utilities read both.

// The output text of a generator made a path: doubled separators become one
// and, unless the text starts with ".", every "folder\..\" is removed with the
// folder. ".\out" stays as it is; "C:\a\b\..\c" becomes "C:\a\c".
QString NormalizeOutputPath(QStringView text);

// The file a generator writes for name, a name computed from document content
// relative to folder (which ends with a separator). Refused, with an empty
// answer, when it would lead anywhere but below folder: an empty name, an
// absolute one, a name starting at a root ("\x", "C:x"), one that has a ".."
// part or a part with a ":" (a drive or a stream).
QString GeneratedFileIn(const QString& folder, QStringView name);

// Whether path lies below folder, after "." and ".." parts are resolved in
// both and either separator is read as one.
bool IsInsideFolder(const QString& folder, const QString& path);

// text in a generated file's encoding: UTF-8 and the two UTF-16 forms with
// their byte-order mark, UTF-7 and the system's 8-bit code page without.
// Line ends are the caller's.
QByteArray EncodeGeneratedText(QStringView text, TFieldEncoding encoding);
