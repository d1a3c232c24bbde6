/*
 * Packs and unpacks binary data as zlib streams, moving it in 64 KiB chunks from one device to
 * another. Each loop reads a chunk, lets zlib work on it and writes the result, draining the
 * output before the input buffer is refilled. The byte-array functions wrap their data in buffers
 * and run the same loops. Empty data is written as no bytes at all, and no bytes are read back as
 * empty data.
 */
#include "markup/compression.h"

#include <QBuffer>
#include <QIODevice>

#include <zlib.h>

namespace {

// Chunks keep memory flat however large the data: nothing is sized from what a
// stream claims about itself.
constexpr qint64 kChunkSize = 64 * 1024;

void RewindSource(QIODevice& source)
{
    if (!source.isSequential())
        source.seek(0);
}

void RewindDest(QIODevice& dest)
{
    if (!dest.isSequential())
        dest.seek(0);
}

bool WriteAll(QIODevice& dest, const char* data, qint64 size)
{
    // deflate can take in a whole chunk and give nothing back yet, so zero bytes succeed without
    // touching the device; a short write is a failure.
    return size == 0 || dest.write(data, size) == size;
}

} // namespace

bool CompressStream(QIODevice& source, QIODevice& dest)
{
    RewindSource(source);
    QByteArray input(kChunkSize, Qt::Uninitialized);
    QByteArray output(kChunkSize, Qt::Uninitialized);

    qint64 read = source.read(input.data(), kChunkSize);
    if (read < 0)
        return false;
    // Handled before deflateInit, because deflating nothing would still write a header and a
    // checksum.
    if (read == 0) {
        RewindDest(dest);
        return true;
    }

    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    bool ok = true;
    while (ok) {
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = uInt(read);
        // A buffer of 100000 bytes goes in as 65536 with Z_NO_FLUSH, then 34464 with Z_FINISH. The
        // test for read == 0 finishes the stream on devices that notice their end only when a read
        // returns nothing.
        const int flush = read == 0 || source.atEnd() ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(output.data());
            stream.avail_out = uInt(kChunkSize);
            result = deflate(&stream, flush);
            // Z_BUF_ERROR passes: it only means that the previous call had filled the output
            // exactly and nothing was left to do.
            ok = result != Z_STREAM_ERROR &&
                 WriteAll(dest, output.constData(), kChunkSize - stream.avail_out);
        } while (ok && stream.avail_out == 0);
        if (!ok || flush == Z_FINISH)
            break;
        read = source.read(input.data(), kChunkSize);
        ok = read >= 0;
    }
    deflateEnd(&stream);
    RewindDest(dest);
    return ok;
}

bool DecompressStream(QIODevice& source, QIODevice& dest, qint64 maxSize)
{
    RewindSource(source);
    QByteArray input(kChunkSize, Qt::Uninitialized);
    QByteArray output(kChunkSize, Qt::Uninitialized);

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    bool ok = true;
    bool anyInput = false;
    qint64 total = 0;
    int result = Z_OK;
    while (ok && result != Z_STREAM_END) {
        const qint64 read = source.read(input.data(), kChunkSize);
        if (read <= 0) {
            // An empty source is the compressed form of empty data; anything else
            // that ends here is a truncated stream.
            ok = read == 0 && !anyInput;
            break;
        }
        anyInput = true;
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = uInt(read);
        // A full output chunk may mean that more is pending, so inflate is called again before new
        // input overwrites the buffer.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(output.data());
            stream.avail_out = uInt(kChunkSize);
            result = inflate(&stream, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
                ok = false;
                break;
            }
            const qint64 produced = kChunkSize - stream.avail_out;
            total += produced;
            // The limit is tested before the write: with maxSize 100000, a first chunk of 65536 is
            // written and a second full one, making 131072, is refused.
            ok = total <= maxSize && WriteAll(dest, output.constData(), produced);
        } while (ok && result != Z_STREAM_END && stream.avail_out == 0);
    }
    inflateEnd(&stream);
    RewindDest(dest);
    return ok;
}

QByteArray CompressBytes(QByteArrayView data)
{
    QByteArray source = data.toByteArray();
    QBuffer sourceBuffer(&source);
    sourceBuffer.open(QIODevice::ReadOnly);
    QByteArray result;
    QBuffer destBuffer(&result);
    destBuffer.open(QIODevice::WriteOnly);
    CompressStream(sourceBuffer, destBuffer);
    return result;
}

std::optional<QByteArray> DecompressBytes(QByteArrayView data, qint64 maxSize)
{
    // Wraps the caller's bytes without copying them; they need to live only until this function
    // returns.
    QByteArray source = QByteArray::fromRawData(data.data(), data.size());
    QBuffer sourceBuffer(&source);
    sourceBuffer.open(QIODevice::ReadOnly);
    QByteArray result;
    QBuffer destBuffer(&result);
    destBuffer.open(QIODevice::WriteOnly);
    if (!DecompressStream(sourceBuffer, destBuffer, maxSize))
        return std::nullopt;
    return result;
}
