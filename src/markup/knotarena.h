#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TKnot;
class TKnotArena;

// One distinct knot or attribute name of a tree, shared by every knot and
// attribute that carries it, with its UTF-8 form for the writer.
struct alignas(16) TKnotName
{
    QString text;
    QByteArray utf8;
    TKnotArena* arena = nullptr;
};

// The memory of one knot tree: knots, attributes, the text of their values and
// their shared names come from here and go all at once, when the last knot that
// uses the arena is gone. The knot that created it owns it; as long as no knot
// ever left or joined its tree from elsewhere (the arena is not "mixed"), the
// owner's tree is everything there is in it, and destroying or clearing the owner
// frees it without visiting a single knot. Values read from UTF-8 stay in the
// bytes they were read from (the source), which the arena keeps.
class TKnotArena
{
public:
    explicit TKnotArena(TKnot* owner);
    TKnotArena(const TKnotArena&) = delete;
    TKnotArena& operator=(const TKnotArena&) = delete;
    ~TKnotArena();

    void* Allocate(size_t size);

    const TKnotName* Intern(QStringView name);
    // The bytes must be valid UTF-8.
    const TKnotName* InternUtf8(QByteArrayView name);

    // Value text, addressed by offsets so that the stores may grow.
    const QByteArray& Source() const { return m_source; }
    bool HasSource() const { return !m_source.isEmpty(); }
    void SetSource(const QByteArray& source) { m_source = source; }
    const char* Utf8Store() const { return m_utf8.constData(); }
    const char16_t* Utf16Store() const { return m_utf16.data(); }
    // Appends and answers the offset of the copy.
    quint32 StoreUtf8(QByteArrayView text);
    // Reserves room for size bytes at the end of the UTF-8 store; Shrink gives
    // back what was not used.
    char* ReserveUtf8(qsizetype size, quint32& offset);
    void ShrinkUtf8(qsizetype size) { m_utf8.resize(size); }
    quint32 StoreUtf16(QStringView text);

    // Owned binary values, freed with the arena unless they go earlier.
    void AdoptStream(QByteArray* stream) { m_streams.insert(stream); }
    void FreeStream(const QByteArray* stream);

    TKnot* Owner() const { return m_owner; }
    void Disown() { m_owner = nullptr; }
    void AddUser() { ++m_users; }
    // False when that was the last user and the arena is to be deleted.
    bool RemoveUser() { return --m_users > 0 || m_owner; }

    bool IsMixed() const { return m_mixed; }
    void MarkMixed() { m_mixed = true; }
    // Knots of a tree that is being cleared leave it only to be destroyed.
    bool IsClearing() const { return m_clearing > 0; }
    void BeginClearing() { ++m_clearing; }
    void EndClearing() { --m_clearing; }

    // Forgets everything but the owner, which is left as its only user.
    void Reset();

private:
    struct Block
    {
        char* data;
        size_t size;
    };
    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(QStringView text) const noexcept { return qHash(text); }
    };
    struct Utf8Hash
    {
        using is_transparent = void;
        size_t operator()(QByteArrayView bytes) const noexcept { return qHash(bytes); }
    };

    void FreeAll();
    const TKnotName* AddName(QString text, QByteArray utf8, bool exactUtf8);

    TKnot* m_owner;
    int m_users = 1;
    int m_clearing = 0;
    bool m_mixed = false;

    std::vector<Block> m_blocks;
    char* m_cursor = nullptr;
    char* m_end = nullptr;
    size_t m_nextBlockSize = 512;

    std::deque<TKnotName> m_names;
    std::unordered_map<QStringView, const TKnotName*, TextHash> m_byText;
    std::unordered_map<QByteArrayView, const TKnotName*, Utf8Hash> m_byUtf8;

    QByteArray m_source;
    QByteArray m_utf8;
    std::vector<char16_t> m_utf16;
    std::unordered_set<QByteArray*> m_streams;
};

// The name of knots that belong to no arena yet.
const TKnotName& NoKnotName();

// Text of a piece of a file: a U+FEFF at its start is text, not a byte-order mark.
QString DecodeUtf8(QByteArrayView bytes);

// UTF-8 as the file encoder writes it: a lone surrogate becomes the replacement
// character.
QByteArray EncodeUtf8(QStringView text);

// Whether text holds a surrogate that is not part of a pair, which UTF-8 cannot keep.
bool HasLoneSurrogate(QStringView text);
