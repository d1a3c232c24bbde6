/*
 * Checks zlib compression of byte arrays and of streams. Data is packed and unpacked again, and
 * zlib's own function confirms the format independently. Further tests cover damaged input and the
 * limit on output size, where failure shows as a result that tests false rather than as partial
 * data.
 */
#include "markup/compression.h"

#include "testsupport/qtprinters.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Larger than the internal chunks on both sides: random bytes do not shrink, the
// repeated text does.
QByteArray SampleData()
{
    QByteArray data(200 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run. The size is a multiple of four, so the
    // 32-bit fill covers the whole array.
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
    data += QByteArray("text that repeats ").repeated(20000);
    return data;
}

TEST(Compression, RoundTripsAndIsPlainZlib)
{
    for (const QByteArray& data : {QByteArray(), QByteArray("x"), SampleData()}) {
        SCOPED_TRACE(data.size());
        const QByteArray packed = CompressBytes(data);
        // Empty data packs to empty data, with no zlib header, so the checks below do not apply to
        // it.
        EXPECT_EQ(packed.isEmpty(), data.isEmpty());
        EXPECT_EQ(DecompressBytes(packed), data);
        if (data.isEmpty())
            continue;
        EXPECT_EQ(quint8(packed[0]), 0x78); // zlib header, default window
        QByteArray unpacked(data.size(), Qt::Uninitialized);
        uLongf size = uLongf(unpacked.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &size,
                             reinterpret_cast<const Bytef*>(packed.constData()),
                             uLong(packed.size())),
                  Z_OK);
        EXPECT_EQ(unpacked, data);
    }
}

TEST(Compression, StreamsReadTheWholeSourceAndRewindDest)
{
    QByteArray data = SampleData();
    QBuffer source(&data);
    source.open(QIODevice::ReadOnly);
    // The source stands at its end, yet all of it must be compressed. The destination is left at
    // position 0, so it can be passed straight on to DecompressStream.
    source.seek(source.size());
    QByteArray packed;
    QBuffer dest(&packed);
    dest.open(QIODevice::ReadWrite);
    ASSERT_TRUE(CompressStream(source, dest));
    EXPECT_EQ(dest.pos(), 0);

    QByteArray unpacked;
    QBuffer back(&unpacked);
    back.open(QIODevice::ReadWrite);
    ASSERT_TRUE(DecompressStream(dest, back));
    EXPECT_EQ(back.pos(), 0);
    EXPECT_EQ(unpacked, data);
}

TEST(Compression, DamagedStreamsFailCleanly)
{
    const QByteArray data = QByteArray("a picture, more or less ").repeated(300);
    const QByteArray packed = CompressBytes(data);
    // Starts at one byte, because empty input is valid and unpacks to empty data.
    for (qsizetype cut = 1; cut < packed.size(); ++cut)
        EXPECT_FALSE(DecompressBytes(packed.left(cut))) << "cut at " << cut;

    QByteArray flipped = packed;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    EXPECT_FALSE(DecompressBytes(flipped));
    EXPECT_FALSE(DecompressBytes(QByteArray("not zlib at all")));

    // What follows a complete stream is not part of it.
    EXPECT_EQ(DecompressBytes(QByteArray(packed + QByteArray(16, '\0'))), data);
}

TEST(Compression, OutputIsBounded)
{
    const QByteArray zeros(4 * 1024 * 1024, '\0');
    const QByteArray packed = CompressBytes(zeros);
    // The limit is inclusive: one byte less than the 4 MiB of output fails, the exact size
    // succeeds.
    EXPECT_FALSE(DecompressBytes(packed, zeros.size() - 1));
    EXPECT_EQ(DecompressBytes(packed, zeros.size()), zeros);
}

} // namespace
