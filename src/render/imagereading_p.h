#pragma once

// Bounds-checked reading of little-endian picture headers, shared by the icon
// and TGA readers of this folder only.

#include "foundation/error.h"

#include <QByteArrayView>
#include <QString>

inline QString StreamReadErrorText()
{
    return QStringLiteral("Stream read error");
}

// Reads forward through bytes; asking for more than is left throws the stream
// read error, so no size taken from a header is trusted before it is checked.
class TByteReader
{
public:
    explicit TByteReader(QByteArrayView data) : m_data(data) {}

    qsizetype Position() const { return m_position; }
    qsizetype Remaining() const { return m_data.size() - m_position; }

    quint8 Byte()
    {
        Require(1);
        return quint8(m_data[m_position++]);
    }

    quint16 Word()
    {
        const quint8 low = Byte();
        return quint16(low | Byte() << 8);
    }

    quint32 DoubleWord()
    {
        const quint16 low = Word();
        return quint32(low) | quint32(Word()) << 16;
    }

    QByteArrayView Take(qint64 count)
    {
        Require(count);
        const QByteArrayView part = m_data.sliced(m_position, qsizetype(count));
        m_position += qsizetype(count);
        return part;
    }

    void Skip(qint64 count) { Take(count); }

    void Require(qint64 count) const
    {
        if (count < 0 || count > Remaining())
            throw TError(StreamReadErrorText());
    }

private:
    QByteArrayView m_data;
    qsizetype m_position = 0;
};
