#pragma once

#include <QByteArray>

#include <optional>

class QIODevice;

// The default limit of DecompressStream: far above any picture a data element
// holds, low enough that a forged stream cannot exhaust memory.
constexpr qint64 kMaxDecompressedSize = qint64(1) << 30;

// zlib streams (with the zlib header, default level) of binary data. The stream
// functions read source from its start when it can seek, write to dest from its
// current position and rewind dest afterwards.

// An empty source writes nothing. False when a device fails to read or write.
bool CompressStream(QIODevice& source, QIODevice& dest);
// False for data that is not one complete zlib stream, or that would decompress
// to more than maxSize bytes; dest then holds what was decoded before the fault.
// Bytes after the end of the stream are ignored (its checksum has been verified).
bool DecompressStream(QIODevice& source, QIODevice& dest, qint64 maxSize = kMaxDecompressedSize);

QByteArray CompressBytes(QByteArrayView data);
std::optional<QByteArray> DecompressBytes(QByteArrayView data,
                                          qint64 maxSize = kMaxDecompressedSize);
