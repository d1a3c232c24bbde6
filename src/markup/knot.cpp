#include "markup/knot.h"

#include "foundation/error.h"
#include "foundation/filebytes.h"
#include "foundation/intrusivelist.h"
#include "markup/knotreader.h"
#include "markup/knotwriter.h"

#include <QIODevice>

#include <algorithm>
#include <optional>

namespace {

std::optional<int> ParseInteger(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // QString::toInt accepts surrounding spaces; a stored integer never has them.
    if (!ok || text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    return value;
}

} // namespace

// --- TKnotParam -------------------------------------------------------------

TKnotParam::TKnotParam(TKnot* owner, QString name) : m_owner(owner), m_name(std::move(name)) {}

TKnotParam::~TKnotParam()
{
    SetKind(TKnotValueKind::None);
    if (m_owner)
        m_owner->DetachAttribute(this);
}

QString TKnotParam::AsText()
{
    m_read = true;
    return Text();
}

QString TKnotParam::Text() const
{
    switch (m_kind) {
    case TKnotValueKind::Text:
        return m_text;
    case TKnotValueKind::OwnedStream:
    case TKnotValueKind::ReferencedStream:
        return BytesToHex(*Stream());
    case TKnotValueKind::None:
        break;
    }
    return QString();
}

const QByteArray* TKnotParam::Stream() const
{
    return m_kind == TKnotValueKind::OwnedStream || m_kind == TKnotValueKind::ReferencedStream
               ? m_stream
               : nullptr;
}

void TKnotParam::SetKind(TKnotValueKind kind)
{
    if (m_kind == TKnotValueKind::OwnedStream)
        delete m_stream;
    m_stream = nullptr;
    m_kind = kind;
    m_text.clear();
}

void TKnotParam::SetNone()
{
    SetKind(TKnotValueKind::None);
}

void TKnotParam::SetText(const QString& text)
{
    SetKind(TKnotValueKind::Text);
    m_text = text;
}

void TKnotParam::SetStream(const QByteArray& data)
{
    SetKind(TKnotValueKind::OwnedStream);
    m_stream = new QByteArray(data);
}

void TKnotParam::SetStreamRef(const QByteArray* data)
{
    SetKind(TKnotValueKind::ReferencedStream);
    m_stream = data;
}

// --- TKnot: tree ------------------------------------------------------------

TKnot::~TKnot()
{
    ClearAttributes();
}

TKnot* TKnot::AddKnot(const QString& name)
{
    auto* knot = new TKnot(name);
    knot->SetParent(this);
    return knot;
}

TKnot* TKnot::GetKnot(const QString& name)
{
    TKnot* knot = FindKnot(name);
    if (!knot) {
        knot = AddKnot(name);
        knot->SetRead(true);
    }
    return knot;
}

TKnot* TKnot::FindKnot(QStringView name)
{
    for (TKnot* child = FirstChildKnot(); child; child = child->NextSiblingKnot()) {
        if (child->m_name == name) {
            child->SetRead(true);
            return child;
        }
    }
    return nullptr;
}

TKnot* TKnot::FindNextKnot(QStringView name)
{
    if (!Parent())
        return nullptr;
    for (TKnot* sibling = NextSiblingKnot(); sibling; sibling = sibling->NextSiblingKnot()) {
        if (sibling->m_name == name) {
            sibling->SetRead(true);
            return sibling;
        }
    }
    return nullptr;
}

TKnot* TKnot::FindPath(QStringView path, bool create)
{
    TKnot* knot = this;
    for (QStringView segment : path.split(u'.')) {
        knot = create ? knot->GetKnot(segment.toString()) : knot->FindKnot(segment);
        if (!knot)
            return nullptr;
    }
    return knot;
}

namespace {
TKnot* MarkRead(TKnot* knot)
{
    if (knot)
        knot->SetRead(true);
    return knot;
}
} // namespace

TKnot* TKnot::FirstKnot()
{
    return MarkRead(FirstChildKnot());
}

TKnot* TKnot::LastKnot()
{
    return MarkRead(LastChildKnot());
}

TKnot* TKnot::NextKnot()
{
    return MarkRead(NextSiblingKnot());
}

TKnot* TKnot::ParentKnot()
{
    return MarkRead(ParentOfKnot());
}

void TKnot::SetRead(bool read)
{
    m_state = read ? (m_state | ksRead) : (m_state & ~ksRead);
}

void TKnot::SetCorrupt(bool corrupt)
{
    m_state = corrupt ? (m_state | ksCorrupt) : (m_state & ~ksCorrupt);
}

void TKnot::SetReadAll(bool read)
{
    ForEach([read](TNode* node) {
        auto* knot = static_cast<TKnot*>(node);
        knot->SetRead(read);
        for (TKnotParam* param = knot->m_firstAttribute; param; param = param->Next())
            param->SetRead(read);
    });
}

QString TKnot::Path() const
{
    // Built bottom-up without recursion: knots may nest very deeply.
    QStringList segments;
    for (const TKnot* knot = this; knot; knot = knot->ParentOfKnot()) {
        const TKnot* parent = knot->ParentOfKnot();
        if (parent && (parent->Options() & koList))
            segments.append(QStringLiteral("%1[%2]").arg(knot->m_name).arg(knot->SiblingIndex() + 1));
        else
            segments.append(knot->m_name);
    }
    std::reverse(segments.begin(), segments.end());
    return segments.join(u'.');
}

bool TKnot::IsEmpty() const
{
    // Empty means: no attributes anywhere below, and no list knot with children.
    for (const TNode* node = this; node; node = node->NextInTree(this)) {
        auto* knot = static_cast<const TKnot*>(node);
        if (knot->m_firstAttribute || ((knot->Options() & koList) && knot->HasChildren()))
            return false;
    }
    return true;
}

void TKnot::Clear()
{
    m_name.clear();
    m_ownOptions = 0;
    ClearAttributes();
    TNode::Clear();
    m_state = 0;
}

void TKnot::ClearAttributes()
{
    while (TKnotParam* param = m_firstAttribute) {
        m_firstAttribute = param->m_next;
        param->m_owner = nullptr;
        delete param;
    }
    m_lastAttribute = nullptr;
}

void TKnot::CopyOwnFrom(const TKnot& source)
{
    m_name = source.m_name;
    m_ownOptions = source.m_ownOptions;
    AssignAttributes(source);
}

void TKnot::Assign(const TKnot& source)
{
    if (&source == this)
        return;
    if (IsAncestorOf(&source)) {
        // Clearing would destroy the source: copy it aside first.
        TKnot copy;
        copy.Assign(source);
        Assign(copy);
        return;
    }
    CopyOwnFrom(source);
    AssignChildren(source);
}

void TKnot::AssignAttributes(const TKnot& source)
{
    ClearAttributes();
    for (TKnotParam* from = source.m_firstAttribute; from; from = from->m_next) {
        TKnotParam* to = AddAttribute(from->m_name);
        switch (from->m_kind) {
        case TKnotValueKind::None:
            break;
        case TKnotValueKind::Text:
            to->SetText(from->m_text);
            break;
        case TKnotValueKind::OwnedStream:
            to->SetStream(*from->m_stream);
            break;
        case TKnotValueKind::ReferencedStream:
            to->SetStreamRef(from->m_stream);
            break;
        }
    }
}

void TKnot::AssignChildren(const TKnot& source)
{
    if (IsAncestorOf(&source) || &source == this) {
        TKnot copy;
        copy.AssignChildren(source);
        AssignChildren(copy);
        return;
    }
    TNode::Clear();
    // Pre-order walk of the source with the copy of the current source parent beside it.
    TKnot* copyParent = this;
    const TKnot* from = source.FirstChildKnot();
    while (from) {
        TKnot* copy = copyParent->AddKnot(QString());
        copy->CopyOwnFrom(*from);
        if (from->HasChildren()) {
            copyParent = copy;
            from = from->FirstChildKnot();
            continue;
        }
        while (from != &source && !from->NextSibling()) {
            from = from->ParentOfKnot();
            copyParent = copyParent->ParentOfKnot();
        }
        if (from == &source)
            break;
        from = from->NextSiblingKnot();
    }
}

void TKnot::SetTreeOptions(TKnotOptions options)
{
    ForEach([options](TNode* node) { static_cast<TKnot*>(node)->m_treeOptions = options; });
}

void TKnot::ParentChanged()
{
    if (TKnot* parent = ParentOfKnot(); parent && parent->m_treeOptions != m_treeOptions)
        SetTreeOptions(parent->m_treeOptions);
}

// --- TKnot: attributes ------------------------------------------------------

int TKnot::AttributeCount() const
{
    int count = 0;
    for (TKnotParam* param = m_firstAttribute; param; param = param->m_next)
        ++count;
    return count;
}

TKnotParam* TKnot::FindAttribute(QStringView name) const
{
    for (TKnotParam* param = m_firstAttribute; param; param = param->m_next)
        if (param->m_name == name)
            return param;
    return nullptr;
}

TKnotParam* TKnot::AddAttribute(const QString& name)
{
    auto* param = new TKnotParam(this, name);
    if (m_lastAttribute)
        m_lastAttribute->m_next = param;
    else
        m_firstAttribute = param;
    m_lastAttribute = param;
    return param;
}

void TKnot::DetachAttribute(TKnotParam* param)
{
    struct Links
    {
        static TKnotParam* Next(TKnotParam* p) { return p->m_next; }
        static void SetNext(TKnotParam* p, TKnotParam* next) { p->m_next = next; }
    };
    if (param == m_lastAttribute) {
        TKnotParam* previous = nullptr;
        for (TKnotParam* at = m_firstAttribute; at != param; at = at->m_next)
            previous = at;
        m_lastAttribute = previous;
    }
    TUnidirectionalList<TKnotParam, Links>::Remove(m_firstAttribute, param);
    param->m_owner = nullptr;
}

bool TKnot::HasAttribute(QStringView name)
{
    TKnotParam* param = FindAttribute(name);
    if (param)
        param->SetRead(true);
    return param;
}

QString TKnot::ReadString(QStringView name, const QString& defaultValue)
{
    TKnotParam* param = FindAttribute(name);
    return param ? param->AsText() : defaultValue;
}

int TKnot::ReadInteger(QStringView name, int defaultValue, int min, int max)
{
    TKnotParam* param = FindAttribute(name);
    if (!param)
        return defaultValue;
    const std::optional<int> value = ParseInteger(param->AsText());
    if (!value || (min != max && (*value < min || *value > max)))
        return defaultValue;
    return *value;
}

bool TKnot::ReadBool(QStringView name, bool defaultValue)
{
    TKnotParam* param = FindAttribute(name);
    if (!param)
        return defaultValue;
    return ParseStoredBool(param->AsText()).value_or(defaultValue);
}

bool TKnot::ReadStream(QStringView name, QByteArray& data)
{
    TKnotParam* param = FindAttribute(name);
    if (!param)
        return true;
    param->SetRead(true);
    if (const QByteArray* stream = param->Stream()) {
        data = *stream;
        return true;
    }
    std::optional<QByteArray> bytes = HexToBytes(param->Text());
    if (!bytes) {
        data.clear();
        return false;
    }
    data = std::move(*bytes);
    return true;
}

TKnotParam* TKnot::AttributeForWrite(const QString& name)
{
    if (Options() & koUniqueAttributes)
        if (TKnotParam* existing = FindAttribute(name))
            return existing;
    return AddAttribute(name);
}

void TKnot::WriteString(const QString& name, const QString& value)
{
    AttributeForWrite(name)->SetText(value);
}

void TKnot::WriteInteger(const QString& name, int value)
{
    WriteString(name, QString::number(value));
}

void TKnot::WriteBool(const QString& name, bool value)
{
    WriteString(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TKnot::WriteStream(const QString& name, const QByteArray& data)
{
    AttributeForWrite(name)->SetStream(data);
}

void TKnot::WriteStreamRef(const QString& name, const QByteArray* data)
{
    AttributeForWrite(name)->SetStreamRef(data);
}

// --- TKnot: text and files --------------------------------------------------

void TKnot::LoadFromFile(const QString& fileName)
{
    LoadFromBytes(ReadFileBytes(fileName));
}

void TKnot::LoadFromStream(QIODevice& stream)
{
    LoadFromBytes(stream.readAll());
}

void TKnot::LoadFromBytes(const QByteArray& bytes)
{
    ParseText(DecodeMarkupBytes(bytes));
}

void TKnot::ParseText(QStringView text)
{
    TKnotReader::Parse(*this, text);
}

QString TKnot::AsMarkup() const
{
    return TKnotWriter::Write(*this);
}

bool TKnot::SaveToStream(QIODevice& stream, TTextEncoding encoding) const
{
    const QByteArray bytes = EncodeMarkupText(AsMarkup(), encoding);
    return stream.write(bytes) == bytes.size();
}

void TKnot::SaveToFile(const QString& fileName, TTextEncoding encoding) const
{
    ReplaceFileBytes(fileName, EncodeMarkupText(AsMarkup(), encoding));
}

std::optional<bool> ParseStoredBool(QStringView text)
{
    if (text == u"1")
        return true;
    if (text == u"0")
        return false;
    return std::nullopt;
}

// --- hexadecimal ------------------------------------------------------------

QString BytesToHex(const QByteArray& data)
{
    return QString::fromLatin1(data.toHex().toUpper());
}

std::optional<QByteArray> HexToBytes(QStringView text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    QByteArray bytes(text.size() / 2, Qt::Uninitialized);
    auto digit = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        return -1;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = digit(text[2 * i]);
        const int low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = char(high * 16 + low);
    }
    return bytes;
}
