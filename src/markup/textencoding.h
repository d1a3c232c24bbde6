#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Encodings of markup files. Ansi stands for the system's 8-bit code page; on
// Linux that is UTF-8 without a byte-order mark on writing, and on reading a file
// without a mark is UTF-8 when it is valid UTF-8 and Windows-1252 otherwise, so
// settings files written on Windows still load.
enum class TTextEncoding { Ansi, Utf8, Utf8NoBom, Utf16LE, Utf16BE };

// Decodes bytes, choosing the encoding from the byte-order mark (which is skipped).
QString DecodeMarkupBytes(const QByteArray& bytes);
QByteArray EncodeMarkupText(QStringView text, TTextEncoding encoding);

QString DecodeWindows1252(QByteArrayView bytes);

// "utf8", "utf8-nobom", "utf16le", "utf16be", "ansi".
std::optional<TTextEncoding> TextEncodingFromName(QStringView name);
