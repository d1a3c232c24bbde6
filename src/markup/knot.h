#pragma once

#include "foundation/node.h"
#include "markup/knotarena.h"
#include "markup/textencoding.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <new>
#include <optional>

class QIODevice;
class TKnot;

// Knot options. Tree options are the same on every knot of one tree; own options
// belong to one knot; the effective options of a knot are both together.
using TKnotOptions = quint16;
enum TKnotOption : TKnotOptions {
    koList = 1,             // children form an indexed list
    koUniqueAttributes = 2, // writing an existing attribute name replaces its value
    koSkipEmpty = 4,        // empty children are not written
    koUnquoted = 8,         // values that need no quotes are written without them
    koSameLine = 64,        // this knot continues the line of its previous sibling
    koDoubledQuotes = 128,  // values are written unescaped, with double quotes doubled
};

// The options of settings and session files.
constexpr TKnotOptions kSettingsTreeOptions =
    koUniqueAttributes | koSkipEmpty | koUnquoted | koDoubledQuotes;

enum class TKnotValueKind : quint8 { None, Text, OwnedStream, ReferencedStream };

// One attribute of a knot: a name and a value that is absent, a text, or binary
// data held in an owned or a referenced byte array. Owned by its knot; its memory
// belongs to the knot's tree (TKnotArena).
class TKnotParam
{
public:
    TKnotParam(const TKnotParam&) = delete;
    TKnotParam& operator=(const TKnotParam&) = delete;
    // Unlinks the attribute from its knot and frees an owned stream.
    ~TKnotParam();
    // The memory goes with the tree.
    static void operator delete(void*) {}

    TKnot* Owner() const;
    TKnotParam* Next() const
    {
        return m_link & kLastBit ? nullptr : reinterpret_cast<TKnotParam*>(m_link);
    }
    const QString& Name() const { return NameEntry()->text; }
    const TKnotName* NameEntry() const
    {
        return reinterpret_cast<const TKnotName*>(m_bits & ~(kStorageMask | kReadBit));
    }
    TKnotValueKind Kind() const;
    bool WasRead() const { return m_bits & kReadBit; }
    void SetRead(bool read) { m_bits = read ? (m_bits | kReadBit) : (m_bits & ~kReadBit); }

    // The value as text: binary data as upper-case hexadecimal. Marks the attribute read.
    QString AsText();
    // The same without marking.
    QString Text() const;
    // The binary data, nullptr for a text or absent value.
    const QByteArray* Stream() const;
    // A text value where the tree keeps it: UTF-8, or UTF-16 for text that UTF-8
    // cannot hold. Valid until the attribute or its tree changes.
    struct TStoredText
    {
        const char* utf8 = nullptr;
        const char16_t* utf16 = nullptr;
        qsizetype size = 0;
    };
    TStoredText StoredText() const;

    void SetNone();
    void SetText(const QString& text);
    void SetStream(const QByteArray& data);
    // The caller keeps data alive until the knot is written or destroyed.
    void SetStreamRef(const QByteArray* data);
    // For the reader: text that is valid UTF-8, copied into the tree, or a
    // stretch of the source the tree was read from.
    void SetUtf8Text(QByteArrayView text);
    void SetSourceText(qsizetype offset, qsizetype size);

private:
    friend class TKnot;
    // Where the value is: in the bytes the tree was read from, in the tree's own
    // UTF-8 or UTF-16 text (UTF-16 only for text that UTF-8 cannot hold), or
    // in a stream.
    enum class TStorage : quint8 { None, Source, Utf8, Utf16, OwnedStream, ReferencedStream };
    static constexpr quintptr kStorageMask = 7;
    static constexpr quintptr kReadBit = 8;

    static constexpr quintptr kLastBit = 1;

    // Made as the last attribute of owner.
    TKnotParam(TKnot* owner, const TKnotName* name)
        : m_link(reinterpret_cast<quintptr>(owner) | kLastBit),
          m_bits(reinterpret_cast<quintptr>(name))
    {
    }
    TStorage Storage() const { return TStorage(m_bits & kStorageMask); }
    void SetStorage(TStorage storage);
    void SetTextAt(TStorage storage, quint32 offset, quint32 size);
    void SetText(QStringView text);
    TKnotArena& Arena() const;

    // The next attribute, or for the last one its knot with kLastBit set: documents
    // hold millions of attributes, so each is kept to three words.
    quintptr m_link;
    quintptr m_bits; // the name, the storage and the read mark
    union {
        struct
        {
            quint32 offset;
            quint32 size;
        } m_text;
        const QByteArray* m_stream;
    };
};

// A named node with ordered attributes and ordered child knots: the structure of
// every file and every exchanged piece of data. The reading accessors mark what
// they return, so a loader can report what nobody read. Parsing never throws: bad
// text marks the root Corrupt and keeps what was built.
//
// Knots made by AddKnot or by parsing, their attributes and their text live in
// the arena of their tree and go with it at once; notification handlers must not
// be registered on them, as their destructors need not run.
class TKnot : public TNode
{
public:
    enum TState : quint8 { ksRead = 1, ksCorrupt = 2 };

    TKnot() = default;
    explicit TKnot(const QString& name);
    ~TKnot() override;
    static void* operator new(size_t size) { return ::operator new(size); }
    static void* operator new(size_t, void* place) { return place; }
    // Knots in an arena are destroyed, but their memory goes with the arena.
    static void operator delete(TKnot* knot, std::destroying_delete_t);
    static void operator delete(void* memory) { ::operator delete(memory); }

    const QString& Name() const { return m_name->text; }
    void SetName(const QString& name);

    // Tree building and navigation; all but AddKnot mark the knot they return read.
    TKnot* AddKnot(const QString& name);
    TKnot* GetKnot(const QString& name);
    TKnot* FindKnot(QStringView name);
    TKnot* FindNextKnot(QStringView name);
    TKnot* FindPath(QStringView path, bool create = false);
    TKnot* FirstKnot();
    TKnot* LastKnot();
    TKnot* NextKnot();
    TKnot* ParentKnot();

    // Navigation that marks nothing, for writers and tools.
    TKnot* FirstChildKnot() const { return static_cast<TKnot*>(FirstChild()); }
    TKnot* LastChildKnot() const { return static_cast<TKnot*>(LastChild()); }
    TKnot* NextSiblingKnot() const { return static_cast<TKnot*>(NextSibling()); }
    TKnot* ParentOfKnot() const { return static_cast<TKnot*>(Parent()); }

    void SetRead(bool read);
    void SetReadAll(bool read);
    bool WasRead() const { return m_state & ksRead; }
    bool IsCorrupt() const { return m_state & ksCorrupt; }
    void SetCorrupt(bool corrupt);

    QString Path() const;
    bool IsEmpty() const;
    // Empties name, own options, attributes and children, and the Read and Corrupt marks.
    void Clear();
    void ClearAttributes();
    void Assign(const TKnot& source);
    void AssignAttributes(const TKnot& source);
    void AssignChildren(const TKnot& source);

    TKnotOptions Options() const { return m_treeOptions | m_ownOptions; }
    TKnotOptions TreeOptions() const { return m_treeOptions; }
    TKnotOptions OwnOptions() const { return m_ownOptions; }
    void AddOwnOptions(TKnotOptions options) { m_ownOptions |= options; }
    void RemoveOwnOptions(TKnotOptions options) { m_ownOptions &= ~options; }
    void SetTreeOptions(TKnotOptions options);
    void MarkList() { AddOwnOptions(koList); }

    // Attributes.
    TKnotParam* FirstAttribute() const { return m_firstAttribute; }
    int AttributeCount() const;
    TKnotParam* FindAttribute(QStringView name) const;
    // Appends a new attribute without value, whatever the options.
    TKnotParam* AddAttribute(const QString& name);
    bool HasAttribute(QStringView name);
    QString ReadString(QStringView name, const QString& defaultValue = QString());
    // With min != max, values outside min..max give the default too.
    int ReadInteger(QStringView name, int defaultValue, int min = 0, int max = 0);
    bool ReadBool(QStringView name, bool defaultValue);
    // True when the attribute is missing (data untouched) or holds valid data;
    // false with data emptied when its text is not hexadecimal.
    bool ReadStream(QStringView name, QByteArray& data);
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);
    void WriteStream(const QString& name, const QByteArray& data);
    void WriteStreamRef(const QString& name, const QByteArray* data);

    // Text and files. LoadFromFile throws TError when the file cannot be read.
    void LoadFromFile(const QString& fileName);
    void LoadFromStream(QIODevice& stream);
    void LoadFromBytes(const QByteArray& bytes);
    void ParseText(QStringView text);
    // Replaces the file as a whole (ReplaceFileBytes): a failure leaves the old
    // file as it was and throws TError with the file's name and the reason.
    void SaveToFile(const QString& fileName, TTextEncoding encoding = TTextEncoding::Ansi) const;
    bool SaveToStream(QIODevice& stream, TTextEncoding encoding = TTextEncoding::Ansi) const;
    QString AsMarkup() const;
    // The markup in the encoding, written straight into it: as a whole, or to sink
    // in pieces.
    QByteArray MarkupBytes(TTextEncoding encoding) const;
    void WriteMarkup(TTextEncoding encoding, const std::function<void(QByteArrayView)>& sink) const;

    // The arena of the tree, made on first use; nullptr before.
    TKnotArena* Arena() const { return m_name->arena; }
    TKnotArena& EnsureArena();
    // A new child made in this tree's arena, not yet linked.
    TKnot* NewChild(const TKnotName* name);
    // Appends an attribute whose name is already the tree's own; last is the
    // knot's last attribute when the caller knows it.
    TKnotParam* AddAttribute(const TKnotName* name, TKnotParam* last = nullptr);
    const TKnotName* Intern(QStringView name) { return EnsureArena().Intern(name); }
    void SetName(const TKnotName* name) { m_name = name; }
    const TKnotName* NameEntry() const { return m_name; }

protected:
    void ParentChanged() override;
    void BeforeSetParent(TNode* newParent, TNode* before) override;

private:
    enum TFlag : quint8 { kfInArena = 1 };

    TKnot(const TKnotName* name, TKnotArena& arena);
    TKnotParam* AttributeForWrite(const QString& name);
    TKnotParam* LastAttribute() const;
    void DetachAttribute(TKnotParam* param);
    void CopyOwnFrom(const TKnot& source);
    void DestroyChildren();
    void ReleaseArena();

    friend class TKnotParam;

    const TKnotName* m_name = &NoKnotName();
    TKnotParam* m_firstAttribute = nullptr;
    TKnotOptions m_treeOptions = 0;
    TKnotOptions m_ownOptions = 0;
    quint8 m_state = 0;
    quint8 m_flags = 0;
};

// A stored Boolean: "1" or "0"; nullopt for any other text.
std::optional<bool> ParseStoredBool(QStringView text);

// Hexadecimal text of binary values, two upper-case digits per byte.
QString BytesToHex(const QByteArray& data);
// nullopt when the text is not hexadecimal data.
std::optional<QByteArray> HexToBytes(QStringView text);
