#include "markup/knotarena.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdlib>
#include <limits>
#include <new>

namespace {

// Blocks grow with the tree, so a settings knot costs little and a large document
// few blocks; above this size the allocator hands out pages that it gives back at
// once when the block is freed.
constexpr size_t kMaxBlockSize = size_t(1) << 20;

quint32 CheckedOffset(qsizetype offset)
{
    // Offsets are 32-bit to keep attributes small; no document comes near 4 GB
    // of text, and a store that would is refused like any failed allocation.
    if (offset < 0 || quint64(offset) > std::numeric_limits<quint32>::max())
        throw std::bad_alloc();
    return quint32(offset);
}

} // namespace

const TKnotName& NoKnotName()
{
    static const TKnotName name;
    return name;
}

QString DecodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QByteArray EncodeUtf8(QStringView text)
{
    // In a file, markup always follows a name or value, and the encoder turns a
    // surrogate at the very end into nothing, waiting for the rest of a pair that
    // does not come: so it gets the character that follows too, as in the file.
    if (text.isEmpty() || !text.back().isSurrogate()) {
        QStringEncoder encoder(QStringEncoder::Utf8);
        return encoder.encode(text);
    }
    QStringEncoder encoder(QStringEncoder::Utf8);
    QByteArray bytes = encoder.encode(text.toString() + u'"');
    bytes.chop(1);
    return bytes;
}

bool HasLoneSurrogate(QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0xD800 || u > 0xDFFF)
            continue;
        if (u <= 0xDBFF && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

TKnotArena::TKnotArena(TKnot* owner) : m_owner(owner)
{
}

TKnotArena::~TKnotArena()
{
    FreeAll();
}

void TKnotArena::FreeAll()
{
    for (QByteArray* stream : m_streams)
        delete stream;
    m_streams.clear();
    for (const Block& block : m_blocks)
        std::free(block.data);
    m_blocks.clear();
    m_cursor = m_end = nullptr;
    m_byText.clear();
    m_byUtf8.clear();
    m_names.clear();
    m_source.clear();
    m_utf8.clear();
    m_utf16.clear();
}

void TKnotArena::Reset()
{
    FreeAll();
    m_nextBlockSize = 512;
    m_users = 1;
    m_mixed = false;
}

void* TKnotArena::Allocate(size_t size)
{
    size = (size + 7) & ~size_t(7);
    if (size_t(m_end - m_cursor) < size) {
        const size_t blockSize = std::max(size, m_nextBlockSize);
        m_nextBlockSize = std::min(m_nextBlockSize * 2, kMaxBlockSize);
        char* data = static_cast<char*>(std::malloc(blockSize));
        if (!data)
            throw std::bad_alloc();
        m_blocks.push_back({data, blockSize});
        m_cursor = data;
        m_end = data + blockSize;
    }
    void* result = m_cursor;
    m_cursor += size;
    return result;
}

const TKnotName* TKnotArena::AddName(QString text, QByteArray utf8, bool exactUtf8)
{
    TKnotName& name = m_names.emplace_back();
    name.text = std::move(text);
    name.utf8 = std::move(utf8);
    name.arena = this;
    m_byText.emplace(QStringView(name.text), &name);
    if (exactUtf8)
        m_byUtf8.emplace(QByteArrayView(name.utf8), &name);
    return &name;
}

const TKnotName* TKnotArena::Intern(QStringView text)
{
    if (const auto found = m_byText.find(text); found != m_byText.end())
        return found->second;
    return AddName(text.toString(), EncodeUtf8(text), !HasLoneSurrogate(text));
}

const TKnotName* TKnotArena::InternUtf8(QByteArrayView bytes)
{
    if (const auto found = m_byUtf8.find(bytes); found != m_byUtf8.end())
        return found->second;
    QString text = DecodeUtf8(bytes);
    if (const auto found = m_byText.find(text); found != m_byText.end()) {
        m_byUtf8.emplace(QByteArrayView(found->second->utf8), found->second);
        return found->second;
    }
    return AddName(std::move(text), bytes.toByteArray(), true);
}

quint32 TKnotArena::StoreUtf8(QByteArrayView text)
{
    const quint32 offset = CheckedOffset(m_utf8.size());
    CheckedOffset(m_utf8.size() + text.size());
    m_utf8.append(text);
    return offset;
}

char* TKnotArena::ReserveUtf8(qsizetype size, quint32& offset)
{
    const qsizetype start = m_utf8.size();
    offset = CheckedOffset(start);
    CheckedOffset(start + size);
    m_utf8.resize(start + size);
    return m_utf8.data() + start;
}

quint32 TKnotArena::StoreUtf16(QStringView text)
{
    const quint32 offset = CheckedOffset(qsizetype(m_utf16.size()));
    CheckedOffset(qsizetype(m_utf16.size()) + text.size());
    m_utf16.insert(m_utf16.end(), text.utf16(), text.utf16() + text.size());
    return offset;
}

void TKnotArena::FreeStream(const QByteArray* stream)
{
    auto* owned = const_cast<QByteArray*>(stream);
    if (m_streams.erase(owned))
        delete owned;
}
