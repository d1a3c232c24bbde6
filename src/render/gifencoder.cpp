/*
 * Turns a picture into GIF bytes in one pass through a chain of helpers. EncodeGif counts the
 * distinct opaque colours, has MakePalette keep or reduce them, maps each pixel to a palette index
 * and writes the header, colour table and image descriptor. CompressIndices then codes the indices
 * with LZW, looking up known strings in TLzwTable and packing the codes through TCodeStream. The
 * palette's lookup list must stay sorted by colour, because the pixel mapping searches it by
 * bisection.
 */
#include "render/gifencoder.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kMaxGifSide = 65535;
constexpr int kMaxLzwCodes = 4096;
constexpr int kMaxLzwCodeSize = 12;

struct TColorCount
{
    quint32 rgb;
    // Wide enough for the largest picture: 65535 * 65535 pixels of one colour still fit in 32
    // bits.
    quint32 count;
};

// Channel 0 is red, 1 green and 2 blue: the shifts are 16, 8 and 0.
int Channel(quint32 rgb, int channel)
{
    return int(rgb >> (16 - 8 * channel)) & 0xFF;
}

// A box of the median cut: a range of the colour list with its widest channel.
struct TBox
{
    qsizetype begin;
    qsizetype end;
    int channel = 0;
    int range = 0;
};

// Measures the colours in [begin, end). Equal ranges keep the earlier channel, and a box of one
// colour has range 0.
TBox MakeBox(const std::vector<TColorCount>& colors, qsizetype begin, qsizetype end)
{
    TBox box{begin, end};
    std::array<int, 3> low{255, 255, 255};
    std::array<int, 3> high{0, 0, 0};
    for (qsizetype i = begin; i < end; ++i) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], Channel(colors[i].rgb, c));
            high[c] = std::max(high[c], Channel(colors[i].rgb, c));
        }
    }
    for (int c = 0; c < 3; ++c) {
        if (high[c] - low[c] > box.range) {
            box.range = high[c] - low[c];
            box.channel = c;
        }
    }
    return box;
}

struct TPalette
{
    std::vector<quint32> colors;
    // Every opaque colour of the picture with its palette index, sorted by colour.
    std::vector<std::pair<quint32, quint8>> lookup;
};

// Splits the widest box at its weighted median until there are enough boxes; ties
// go to the earlier box and sorting breaks ties by colour, so the result depends
// on the picture alone.
TPalette MedianCut(std::vector<TColorCount> colors, int maxColors)
{
    // Boxes are neighbouring, non-empty ranges of the one colour list. Splitting a box sorts only
    // its own range, so the limits of the others stay valid.
    std::vector<TBox> boxes{MakeBox(colors, 0, qsizetype(colors.size()))};
    while (int(boxes.size()) < maxColors) {
        int widest = -1;
        for (int i = 0; i < int(boxes.size()); ++i) {
            // A box with a single colour cannot be split, so it is passed over.
            if (boxes[i].end - boxes[i].begin > 1 &&
                (widest < 0 || boxes[i].range > boxes[widest].range))
                widest = i;
        }
        if (widest < 0)
            break;
        const TBox box = boxes[widest];
        const int channel = box.channel;
        std::sort(colors.begin() + box.begin, colors.begin() + box.end,
                  [channel](const TColorCount& a, const TColorCount& b) {
                      const int ca = Channel(a.rgb, channel);
                      const int cb = Channel(b.rgb, channel);
                      return ca != cb ? ca < cb : a.rgb < b.rgb;
                  });
        quint64 total = 0;
        for (qsizetype i = box.begin; i < box.end; ++i)
            total += colors[i].count;
        quint64 running = 0;
        qsizetype split = box.begin + 1;
        // The loop stops before the last colour, so both halves keep at least one. With counts 5,
        // 1, 1, 1 the total is 8, and 5 * 2 >= 8 already splits after the first colour.
        for (qsizetype i = box.begin; i < box.end - 1; ++i) {
            running += colors[i].count;
            split = i + 1;
            if (running * 2 >= total)
                break;
        }
        boxes[widest] = MakeBox(colors, box.begin, split);
        boxes.push_back(MakeBox(colors, split, box.end));
    }

    TPalette palette;
    for (int index = 0; index < int(boxes.size()); ++index) {
        // The palette colour is the mean of the box weighted by pixel counts; adding half the
        // total rounds it. Red 10 on three pixels and 20 on one gives (50 + 2) / 4 = 13.
        std::array<quint64, 3> sums{};
        quint64 total = 0;
        for (qsizetype i = boxes[index].begin; i < boxes[index].end; ++i) {
            for (int c = 0; c < 3; ++c)
                sums[c] += quint64(Channel(colors[i].rgb, c)) * colors[i].count;
            total += colors[i].count;
            palette.lookup.emplace_back(colors[i].rgb, quint8(index));
        }
        quint32 mean = 0;
        for (int c = 0; c < 3; ++c)
            mean |= quint32((sums[c] + total / 2) / total) << (16 - 8 * c);
        palette.colors.push_back(mean);
    }
    // The splits left the colours in box order, so the lookup has to be sorted again for the
    // binary search in EncodeGif.
    std::sort(palette.lookup.begin(), palette.lookup.end());
    return palette;
}

// Expects colors sorted and without duplicates. When they all fit, each gets its own index in that
// order, so the lookup is sorted already. An empty list, from a fully transparent picture, gives
// an empty palette.
TPalette MakePalette(std::vector<TColorCount> colors, int maxColors)
{
    if (int(colors.size()) > maxColors)
        return MedianCut(std::move(colors), maxColors);
    TPalette palette;
    for (const TColorCount& color : colors) {
        palette.lookup.emplace_back(color.rgb, quint8(palette.colors.size()));
        palette.colors.push_back(color.rgb);
    }
    return palette;
}

// Variable-length codes packed from the low bit up, in sub-blocks of at most 255 bytes.
class TCodeStream
{
public:
    explicit TCodeStream(QByteArray& out) : m_out(out) {}

    void Put(int code, int size)
    {
        // Fewer than 8 bits remain from earlier calls and a code has at most 12, so the 32-bit
        // buffer cannot overflow. Codes 4 and 1 of 3 bits each leave 4 | 1 << 3 = 12 in it.
        m_bits |= quint32(code) << m_bitCount;
        m_bitCount += size;
        while (m_bitCount >= 8) {
            PutByte(quint8(m_bits));
            m_bits >>= 8;
            m_bitCount -= 8;
        }
    }

    // Pads the last byte with zero bits, writes the unfinished block and ends the data with a
    // zero-length block. Must be called once, after the last code.
    void Finish()
    {
        if (m_bitCount > 0)
            PutByte(quint8(m_bits));
        FlushBlock();
        m_out.append('\0');
    }

private:
    void PutByte(quint8 byte)
    {
        m_block[m_blockSize++] = char(byte);
        if (m_blockSize == 255)
            FlushBlock();
    }

    void FlushBlock()
    {
        // An empty block is not written, because its zero length would mark the end of the data.
        if (m_blockSize == 0)
            return;
        m_out.append(char(m_blockSize));
        m_out.append(m_block.data(), m_blockSize);
        m_blockSize = 0;
    }

    QByteArray& m_out;
    std::array<char, 255> m_block{};
    int m_blockSize = 0;
    quint32 m_bits = 0;
    int m_bitCount = 0;
};

// The LZW string table: (prefix code, next index) -> code, open addressing.
class TLzwTable
{
public:
    TLzwTable() { Clear(); }

    // Keys are never negative, so -1 can mark a free slot. The codes may stay, as they are read
    // only where a key matches.
    void Clear() { m_keys.fill(-1); }

    // Probes from the key's slot until it meets the key or a free slot. The search ends because
    // fewer than 4096 entries ever share the 8192 slots.
    int Find(int key) const
    {
        for (quint32 slot = Slot(key);; slot = (slot + 1) & kMask) {
            if (m_keys[slot] == key)
                return m_codes[slot];
            if (m_keys[slot] < 0)
                return -1;
        }
    }

    void Add(int key, int code)
    {
        quint32 slot = Slot(key);
        while (m_keys[slot] >= 0)
            slot = (slot + 1) & kMask;
        m_keys[slot] = key;
        m_codes[slot] = qint16(code);
    }

private:
    static constexpr quint32 kSize = 8192; // twice the code count keeps probes short
    static constexpr quint32 kMask = kSize - 1;

    // Multiplicative hashing: the shift by 19 keeps the top 13 bits of the product, which is
    // exactly the range 0 to 8191.
    static quint32 Slot(int key) { return (quint32(key) * 2654435761u) >> 19; }

    std::array<int, kSize> m_keys;
    std::array<qint16, kSize> m_codes{};
};

// Needs at least one index, and every index below 1 << minCodeSize. The prefix is the code of the
// longest known string ending at the current pixel; when the next index no longer extends it, its
// code is written and the longer string is added.
void CompressIndices(const std::vector<quint8>& indices, int minCodeSize, QByteArray& out)
{
    out.append(char(minCodeSize));
    TCodeStream stream(out);
    TLzwTable table;
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int nextCode = clearCode + 2;
    int codeSize = minCodeSize + 1;

    stream.Put(clearCode, codeSize);
    int prefix = indices.front();
    for (size_t i = 1; i < indices.size(); ++i) {
        const int index = indices[i];
        // An index takes 8 bits and a prefix code at most 12, so each pair has its own key: prefix
        // 5 and index 3 give 5 * 256 + 3 = 1283.
        const int key = prefix << 8 | index;
        const int code = table.Find(key);
        if (code >= 0) {
            prefix = code;
            continue;
        }
        stream.Put(prefix, codeSize);
        if (nextCode < kMaxLzwCodes) {
            table.Add(key, nextCode++);
            // The decoder adds its entries one code later, so it widens its codes
            // when its table reaches the next power of two, one step after ours.
            if (nextCode > (1 << codeSize) && codeSize < kMaxLzwCodeSize)
                ++codeSize;
        } else {
            // All 4096 codes are used up. The clear code still goes out at the old width, and only
            // then do table and width start over, in step with the decoder.
            stream.Put(clearCode, codeSize);
            table.Clear();
            nextCode = clearCode + 2;
            codeSize = minCodeSize + 1;
        }
        prefix = index;
    }
    stream.Put(prefix, codeSize);
    stream.Put(endCode, codeSize);
    stream.Finish();
}

// GIF stores words low byte first: 300 is written as 0x2C, 0x01.
void AppendWord(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

} // namespace

QByteArray EncodeGif(const QImage& image)
{
    if (image.isNull() || image.width() > kMaxGifSide || image.height() > kMaxGifSide)
        return {};
    const QImage picture = image.convertToFormat(QImage::Format_ARGB32);
    const int width = picture.width();
    const int height = picture.height();

    bool hasTransparent = false;
    std::vector<quint32> opaque;
    opaque.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(line[x]) == 0)
                hasTransparent = true;
            else
                opaque.push_back(line[x] & 0xFFFFFFu);
        }
    }
    // Sorting brings equal colours together, so one pass counts them and leaves the list in the
    // order MakePalette needs.
    std::sort(opaque.begin(), opaque.end());
    std::vector<TColorCount> colors;
    for (quint32 rgb : opaque) {
        if (colors.empty() || colors.back().rgb != rgb)
            colors.push_back({rgb, 0});
        ++colors.back().count;
    }
    opaque = {};

    // One of the 256 indices is held back when transparent pixels need it; it then follows the
    // last colour, so it is at most 255.
    const TPalette palette = MakePalette(std::move(colors), hasTransparent ? 255 : 256);
    const int transparentIndex = hasTransparent ? int(palette.colors.size()) : -1;
    const int entries = int(palette.colors.size()) + (hasTransparent ? 1 : 0);
    // The colour table's length must be a power of two from 2 to 256: 5 entries take 3 bits and so
    // 8 places, the unused ones filled with black.
    int tableBits = 1;
    while ((1 << tableBits) < entries)
        ++tableBits;

    std::vector<quint8> indices;
    indices.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(line[x]) == 0) {
                indices.push_back(quint8(transparentIndex));
                continue;
            }
            // With index 0 the probe sorts no later than the entry of its colour. Every opaque
            // colour was put into the lookup, so the search always finds it.
            const std::pair<quint32, quint8> probe(line[x] & 0xFFFFFFu, 0);
            indices.push_back(
                std::lower_bound(palette.lookup.begin(), palette.lookup.end(), probe)->second);
        }
    }

    QByteArray out("GIF89a");
    AppendWord(out, width);
    AppendWord(out, height);
    out.append(char(0x80 | 0x70 | (tableBits - 1))); // global table, 8-bit colour resolution
    out.append('\0');                                // background index
    out.append('\0');                                // square pixels
    for (int i = 0; i < (1 << tableBits); ++i) {
        const quint32 rgb = i < int(palette.colors.size()) ? palette.colors[i] : 0;
        out.append(char(qRed(rgb)));
        out.append(char(qGreen(rgb)));
        out.append(char(qBlue(rgb)));
    }
    if (hasTransparent) {
        // The length is given because this is binary data: introducer, label, a block size of 4
        // and the transparency flag.
        out.append("\x21\xF9\x04\x01", 4); // graphic control: transparent index given
        AppendWord(out, 0);                // no delay
        out.append(char(transparentIndex));
        out.append('\0');
    }
    out.append('\x2C');
    AppendWord(out, 0);
    AppendWord(out, 0);
    AppendWord(out, width);
    AppendWord(out, height);
    out.append('\0'); // no local table, not interlaced
    // GIF wants a minimum code size of at least 2, even when the colour table has only two
    // entries.
    CompressIndices(indices, std::max(2, tableBits), out);
    out.append('\x3B');
    return out;
}
