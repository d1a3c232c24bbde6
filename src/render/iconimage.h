#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>

// The program's own reader of icon (.ico) and cursor (.cur) files. Each image of
// the directory becomes one 32-bit picture: PNG or MNG compressed images through
// the common codec, bitmap images from their colour and mask bits. Read only.
class TIconImage
{
public:
    struct TEntry
    {
        QSize size;            // as stored in the directory, where 0 means 256
        int bitCount = 0;      // of the stored bitmap; for compressed images the directory's
        quint32 dataSize = 0;  // bytes of the image in the file
        quint32 offset = 0;    // as stored; images are read one after the other
        QPoint hotSpot;        // cursors only
        QByteArray compressed; // the PNG or MNG bytes; empty for bitmap images
        QImage picture;        // Format_ARGB32
    };

    // Reads a whole icon or cursor file from the start of data and returns how
    // many bytes it took. Throws TError for data that is not a readable icon;
    // the object is then unchanged.
    qsizetype Load(QByteArrayView data);

    // Whether data starts like an icon or cursor file: reserved word 0, type 1
    // or 2, at least one image, and a directory that fits with every image
    // starting after it inside data. Reads nothing else.
    static bool HasPlausibleDirectory(QByteArrayView data);

    bool IsCursor() const { return m_cursor; }
    const QList<TEntry>& Entries() const { return m_entries; }

    static QString InvalidFormatText();
    static QString AllocationErrorText();

private:
    bool m_cursor = false;
    QList<TEntry> m_entries;
};
