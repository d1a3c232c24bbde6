#pragma once

#include "foundation/node.h"
#include "markup/textencoding.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;
class TKnot;

// Knot options. Tree options are the same on every knot of one tree; own options
// belong to one knot; the effective options of a knot are both together.
using TKnotOptions = quint16;
enum TKnotOption : TKnotOptions {
    koList = 1,              // children form an indexed list
    koUniqueAttributes = 2,  // writing an existing attribute name replaces its value
    koSkipEmpty = 4,         // empty children are not written
    koUnquoted = 8,          // values that need no quotes are written without them
    koSameLine = 64,         // this knot continues the line of its previous sibling
    koDoubledQuotes = 128,   // values are written unescaped, with double quotes doubled
};

// The options of settings and session files.
constexpr TKnotOptions kSettingsTreeOptions =
    koUniqueAttributes | koSkipEmpty | koUnquoted | koDoubledQuotes;

enum class TKnotValueKind : quint8 { None, Text, OwnedStream, ReferencedStream };

// One attribute of a knot: a name and a value that is absent, a text, or binary
// data held in an owned or a referenced byte array. Owned by its knot.
class TKnotParam
{
public:
    TKnotParam(const TKnotParam&) = delete;
    TKnotParam& operator=(const TKnotParam&) = delete;
    ~TKnotParam();

    TKnot* Owner() const { return m_owner; }
    TKnotParam* Next() const { return m_next; }
    const QString& Name() const { return m_name; }
    TKnotValueKind Kind() const { return m_kind; }
    bool WasRead() const { return m_read; }
    void SetRead(bool read) { m_read = read; }

    // The value as text: binary data as upper-case hexadecimal. Marks the attribute read.
    QString AsText();
    // The same without marking.
    QString Text() const;
    // The binary data, nullptr for a text or absent value.
    const QByteArray* Stream() const;

    void SetNone();
    void SetText(const QString& text);
    void SetStream(const QByteArray& data);
    // The caller keeps data alive until the knot is written or destroyed.
    void SetStreamRef(const QByteArray* data);

private:
    friend class TKnot;
    TKnotParam(TKnot* owner, QString name);
    void SetKind(TKnotValueKind kind);

    TKnot* m_owner;
    TKnotParam* m_next = nullptr;
    QString m_name;
    QString m_text;
    // Binary data: owned (and freed here) for OwnedStream, borrowed for
    // ReferencedStream. Documents hold millions of attributes and almost all are
    // text, so the data lives behind one pointer rather than in a member.
    const QByteArray* m_stream = nullptr;
    bool m_read = false;
    TKnotValueKind m_kind = TKnotValueKind::None;
};

// A named node with ordered attributes and ordered child knots: the structure of
// every file and every exchanged piece of data. The reading accessors mark what
// they return, so a loader can report what nobody read. Parsing never throws: bad
// text marks the root Corrupt and keeps what was built.
class TKnot : public TNode
{
public:
    enum TState : quint8 { ksRead = 1, ksCorrupt = 2 };

    TKnot() = default;
    explicit TKnot(QString name) : m_name(std::move(name)) {}
    ~TKnot() override;

    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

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

protected:
    void ParentChanged() override;

private:
    TKnotParam* AttributeForWrite(const QString& name);
    void DetachAttribute(TKnotParam* param);
    void CopyOwnFrom(const TKnot& source);

    friend class TKnotParam;

    QString m_name;
    TKnotParam* m_firstAttribute = nullptr;
    TKnotParam* m_lastAttribute = nullptr; // so appending stays cheap for long chains
    TKnotOptions m_treeOptions = 0;
    TKnotOptions m_ownOptions = 0;
    quint8 m_state = 0;
};

// A stored Boolean: "1" or "0"; nullopt for any other text.
std::optional<bool> ParseStoredBool(QStringView text);

// Hexadecimal text of binary values, two upper-case digits per byte.
QString BytesToHex(const QByteArray& data);
// nullopt when the text is not hexadecimal data.
std::optional<QByteArray> HexToBytes(QStringView text);
