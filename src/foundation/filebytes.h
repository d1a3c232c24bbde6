#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Whole files as bytes: the one way the program reads a file it will parse and
// the one way it writes a file it must not lose.

// The largest file ReadFileBytes accepts: far above any real document, and low
// enough that an endless or runaway file ends in an error instead of exhausting
// memory.
inline constexpr qint64 kMaxFileBytes = qint64(2) << 30;

// The whole content of a regular file. Throws TError with "File not found" when
// the file does not exist, and with the file's name and the system's reason when
// it cannot be opened or read, is not a regular file (a folder, a device, a pipe)
// or is larger than kMaxFileBytes. Never answers part of a file. A name starting
// with ":" is one of the program's built-in resources.
QByteArray ReadFileBytes(const QString& fileName);

// Replaces the file with bytes so that at every moment it holds either its old or
// its new content: the bytes go to a new file "Rplc<n>.tmp" (the first free
// number) in the file's folder, are flushed to the disk, and that file is renamed
// over the target. A symbolic link, or a chain of them, keeps pointing where it
// did: the file at the end of the chain is replaced. The new file keeps the old
// one's permissions (made writable for its owner) and, where the process may,
// its owner and group; it is never more readable while it is written than the
// old file is. On failure throws TError naming the file and the system's reason;
// the target is untouched and the temporary file this call created is removed.
void ReplaceFileBytes(const QString& fileName, const QByteArray& bytes);

// Takes the pieces of a file in order.
using TBytesSink = std::function<void(QByteArrayView)>;
// ReplaceFileBytes with the bytes that write hands to its sink, piece by piece,
// so that a large file is never held whole in memory. When write throws, the
// target is untouched and the exception passes on.
void ReplaceFileBytes(const QString& fileName, const std::function<void(const TBytesSink&)>& write);
