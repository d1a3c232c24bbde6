/*
 * Implements a tree of named knots with attributes, from loading through typed reads and writes to
 * saving. Knots made as children, attributes and text lie in an arena shared by the tree, and a
 * knot or attribute reaches that arena through its name entry, so a name must be interned in the
 * arena of the tree that uses it. Whether a tree can be dropped in one go or knot by knot depends
 * on the arena's owner and its mixed mark, which BeforeSetParent keeps up to date. Parsing and
 * writing are handed to TKnotReader and TKnotWriter.
 */
#include "markup/knot.h"

#include "foundation/bracket.h"
#include "foundation/error.h"
#include "foundation/filebytes.h"
#include "markup/knotreader.h"
#include "markup/knotwriter.h"

#include <QIODevice>

#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace {

std::optional<int> ParseInteger(QStringView text)
{
    bool ok = false;
    // Base 10 is fixed, so "010" is ten and "0x10" is refused; a number too large for int also
    // clears ok.
    const int value = text.toInt(&ok, 10);
    // QString::toInt accepts surrounding spaces; a stored integer never has them.
    if (!ok || text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    return value;
}

} // namespace

// --- TKnotParam -------------------------------------------------------------

TKnotParam::~TKnotParam()
{
    // An owned stream is freed through the arena, which is found by the name entry and not by the
    // link to the knot.
    SetStorage(TStorage::None);
    // The owner is null once ClearAttributes has cut the link, which spares a search through the
    // list for each attribute cleared.
    if (TKnot* owner = Owner())
        owner->DetachAttribute(this);
}

// Follows the chain to its last attribute, whose link holds the knot's address with the lowest bit
// set. The cost grows with the number of attributes behind this one.
TKnot* TKnotParam::Owner() const
{
    const TKnotParam* last = this;
    while (TKnotParam* next = last->Next())
        last = next;
    return reinterpret_cast<TKnot*>(last->m_link & ~kLastBit);
}

TKnotArena& TKnotParam::Arena() const
{
    return *NameEntry()->arena;
}

TKnotValueKind TKnotParam::Kind() const
{
    switch (Storage()) {
    case TStorage::None:
        return TKnotValueKind::None;
    case TStorage::Source:
    case TStorage::Utf8:
    case TStorage::Utf16:
        return TKnotValueKind::Text;
    case TStorage::OwnedStream:
        return TKnotValueKind::OwnedStream;
    case TStorage::ReferencedStream:
        return TKnotValueKind::ReferencedStream;
    }
    return TKnotValueKind::None;
}

QString TKnotParam::AsText()
{
    SetRead(true);
    return Text();
}

// Both pointers stay null for an absent value and for streams, which is how callers tell these
// from text. Attributes keep offsets, so the address is worked out afresh from the arena on each
// call.
TKnotParam::TStoredText TKnotParam::StoredText() const
{
    TStoredText text;
    switch (Storage()) {
    case TStorage::Source:
        text.utf8 = Arena().Source().constData() + m_text.offset;
        break;
    case TStorage::Utf8:
        text.utf8 = Arena().Utf8Store() + m_text.offset;
        break;
    case TStorage::Utf16:
        text.utf16 = Arena().Utf16Store() + m_text.offset;
        break;
    default:
        return text;
    }
    text.size = m_text.size;
    return text;
}

QString TKnotParam::Text() const
{
    switch (Storage()) {
    case TStorage::Source:
    case TStorage::Utf8:
        return DecodeUtf8(QByteArrayView(StoredText().utf8, m_text.size));
    case TStorage::Utf16:
        return QString(reinterpret_cast<const QChar*>(StoredText().utf16), m_text.size);
    case TStorage::OwnedStream:
    case TStorage::ReferencedStream:
        // A referenced array is read at the moment of the call: it must still be alive, and its
        // present contents count.
        return BytesToHex(*m_stream);
    case TStorage::None:
        break;
    }
    return QString();
}

const QByteArray* TKnotParam::Stream() const
{
    const TStorage storage = Storage();
    return storage == TStorage::OwnedStream || storage == TStorage::ReferencedStream ? m_stream
                                                                                     : nullptr;
}

// Ends the old value and must come before the new one is stored: it clears m_stream, which shares
// its memory with m_text.
void TKnotParam::SetStorage(TStorage storage)
{
    if (Storage() == TStorage::OwnedStream) [[unlikely]]
        Arena().FreeStream(m_stream);
    // The low three bits hold the storage, the next one the read mark, and the rest the name's
    // address, so name entries must be aligned to 16 bytes. The read mark survives: low bits of 10
    // (read, Utf8) become 12 (read, OwnedStream).
    m_bits = (m_bits & ~kStorageMask) | quintptr(storage);
    m_stream = nullptr;
}

void TKnotParam::SetTextAt(TStorage storage, quint32 offset, quint32 size)
{
    SetStorage(storage);
    m_text.offset = offset;
    m_text.size = size;
}

void TKnotParam::SetNone()
{
    SetStorage(TStorage::None);
}

void TKnotParam::SetText(const QString& text)
{
    SetText(QStringView(text));
}

void TKnotParam::SetText(QStringView text)
{
    TKnotArena& arena = Arena();
    // A lone surrogate has no UTF-8 form and would be lost in encoding, so such text is kept as
    // UTF-16, with its size counted in code units.
    if (HasLoneSurrogate(text)) {
        const quint32 offset = arena.StoreUtf16(text);
        SetTextAt(TStorage::Utf16, offset, quint32(text.size()));
        return;
    }
    QStringEncoder encoder(QStringEncoder::Utf8);
    quint32 offset = 0;
    // Reserves room for the worst case, encodes in place and gives back the rest: "Grün" has four
    // code units and ends up with size 5. Nothing else may be added to the UTF-8 store between the
    // two calls, as the shrinking would cut it off.
    char* begin = arena.ReserveUtf8(encoder.requiredSpace(text.size()), offset);
    char* end = encoder.appendToBuffer(begin, text);
    const qsizetype size = end - begin;
    arena.ShrinkUtf8(offset + size);
    SetTextAt(TStorage::Utf8, offset, quint32(size));
}

void TKnotParam::SetUtf8Text(QByteArrayView text)
{
    const quint32 offset = Arena().StoreUtf8(text);
    SetTextAt(TStorage::Utf8, offset, quint32(text.size()));
}

void TKnotParam::SetSourceText(qsizetype offset, qsizetype size)
{
    // The reader checked that the source's offsets fit.
    SetTextAt(TStorage::Source, quint32(offset), quint32(size));
}

void TKnotParam::SetStream(const QByteArray& data)
{
    SetStorage(TStorage::None);
    // Qt shares the bytes between both arrays until one of them is changed, so this copies no
    // data.
    auto* stream = new QByteArray(data);
    // The arena must know the array because a whole tree can be dropped without running the
    // destructors of its attributes.
    Arena().AdoptStream(stream);
    // The pointer is set after this call, which would otherwise clear it.
    SetStorage(TStorage::OwnedStream);
    m_stream = stream;
}

void TKnotParam::SetStreamRef(const QByteArray* data)
{
    SetStorage(TStorage::ReferencedStream);
    m_stream = data;
}

// --- TKnot: tree ------------------------------------------------------------

// Knots and their arenas: every knot that has a name or attributes uses the arena
// of its tree, which counts its users. A knot made on its own (on the stack, with
// new, as a member) makes and owns an arena when it first needs one; its children
// are made in that arena. While the owner's tree is all there is of the arena
// (nothing moved in or out of it), destroying or clearing the owner frees the arena
// without looking at a knot; otherwise each knot is destroyed on its own, and the
// arena goes with the last of them.

TKnot::TKnot(const QString& name)
{
    SetName(name);
}

// Counts the knot as a user of the arena; operator delete takes it off again.
TKnot::TKnot(const TKnotName* name, TKnotArena& arena) : m_name(name), m_flags(kfInArena)
{
    arena.AddUser();
}

TKnot::~TKnot()
{
    TKnotArena* arena = Arena();
    // An owner whose arena is unmixed skips the destructors below it. All other knots take the
    // slow way further down.
    if (arena && arena->Owner() == this && !arena->IsMixed()) {
        // The whole tree is in the arena and nothing of the arena is elsewhere.
        AbandonChildren();
        m_firstAttribute = nullptr;
        arena->Disown();
        delete arena;
        // The old name entry went with the arena, so the knot must not go on pointing to it.
        m_name = &NoKnotName();
        return;
    }
    // Attributes and children still need the arena, so it is released last. A knot that lies in
    // the arena itself leaves the release to operator delete, since its memory is still in use
    // here.
    ClearAttributes();
    DestroyChildren();
    if (!(m_flags & kfInArena))
        ReleaseArena();
}

// Runs in place of the usual destructor call, so that the flag and the arena can be read while the
// knot still exists.
void TKnot::operator delete(TKnot* knot, std::destroying_delete_t)
{
    if (!(knot->m_flags & kfInArena)) {
        knot->~TKnot();
        ::operator delete(knot);
        return;
    }
    // The knot's own memory is in the arena, so the arena may go only after it.
    TKnotArena* arena = knot->Arena();
    knot->~TKnot();
    // RemoveUser gives false when the last user has gone.
    if (!arena->RemoveUser())
        delete arena;
}

void TKnot::ReleaseArena()
{
    TKnotArena* arena = Arena();
    // The name is replaced first because its entry may be deleted with the arena below.
    m_name = &NoKnotName();
    if (!arena)
        return;
    // Knots moved elsewhere can keep the arena alive after its owner, so it must forget the owner
    // here.
    if (arena->Owner() == this)
        arena->Disown();
    if (!arena->RemoveUser())
        delete arena;
}

void TKnot::DestroyChildren()
{
    // While the bracket stands, BeforeSetParent does not mark this arena mixed for children that
    // leave only because they are being destroyed.
    const TBracket<&TKnotArena::BeginClearing, &TKnotArena::EndClearing> clearing(Arena());
    TNode::Clear();
}

TKnotArena& TKnot::EnsureArena()
{
    if (TKnotArena* arena = Arena())
        return *arena;
    auto* arena = new TKnotArena(this);
    // The name entry is the knot's only way to its arena. Without this empty name, Arena() would
    // stay null and the next call would make a second arena.
    m_name = arena->Intern(QStringView());
    return *arena;
}

void TKnot::SetName(const QString& name)
{
    m_name = Intern(name);
}

TKnot* TKnot::NewChild(const TKnotName* name)
{
    TKnotArena& arena = EnsureArena();
    return new (arena.Allocate(sizeof(TKnot))) TKnot(name, arena);
}

TKnot* TKnot::AddKnot(const QString& name)
{
    TKnot* knot = NewChild(Intern(name));
    // The new knot already lies in this tree's arena, so linking it leaves the arena unmixed.
    knot->SetParent(this);
    return knot;
}

void TKnot::BeforeSetParent(TNode* newParent, TNode* before)
{
    TNode::BeforeSetParent(newParent, before);
    // A knot that leaves its tree, or joins a tree whose arena its memory does not
    // belong to, makes both arenas mixed: from then on their owners can no longer
    // free them without looking at each knot.
    auto* target = static_cast<TKnot*>(newParent);
    TKnotArena* own = Arena();
    TKnotArena* theirs = target ? target->Arena() : nullptr;
    // A move between parents that share an arena does not count as leaving.
    const bool leaves = Parent() && (!target || theirs != own);
    // A knot whose own memory is outside the arena counts as foreign even when the arenas match,
    // because dropping the arena would not destroy it. For example, a knot on the stack with arena
    // A that is put below a knot of arena B marks both A and B.
    const bool joinsForeign = target && (!(m_flags & kfInArena) || theirs != own);
    if (own && (leaves || joinsForeign) && !own->IsClearing())
        own->MarkMixed();
    if (joinsForeign) {
        if (theirs)
            theirs->MarkMixed();
        else
            target->EnsureArena().MarkMixed();
    }
}

TKnot* TKnot::GetKnot(const QString& name)
{
    TKnot* knot = FindKnot(name);
    if (!knot) {
        knot = AddKnot(name);
        // FindKnot marks only what it finds, so a new knot is marked here.
        knot->SetRead(true);
    }
    return knot;
}

TKnot* TKnot::FindKnot(QStringView name)
{
    for (TKnot* child = FirstChildKnot(); child; child = child->NextSiblingKnot()) {
        if (child->Name() == name) {
            child->SetRead(true);
            return child;
        }
    }
    return nullptr;
}

// Carries on from a knot that FindKnot returned: repeated calls visit the later siblings of the
// same name.
TKnot* TKnot::FindNextKnot(QStringView name)
{
    if (!Parent())
        return nullptr;
    for (TKnot* sibling = NextSiblingKnot(); sibling; sibling = sibling->NextSiblingKnot()) {
        if (sibling->Name() == name) {
            sibling->SetRead(true);
            return sibling;
        }
    }
    return nullptr;
}

TKnot* TKnot::FindPath(QStringView path, bool create)
{
    TKnot* knot = this;
    // Each segment is a child's whole name, so "a.b" means child a, then its child b. An empty
    // path has one empty segment and looks for a child with an empty name, not for this knot. An
    // index such as "[2]", as Path writes it, is taken as part of the name.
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
        // Children of a list are told apart by position: sibling index 1 gives "Name[2]".
        if (parent && (parent->Options() & koList))
            segments.append(
                QStringLiteral("%1[%2]").arg(knot->Name()).arg(knot->SiblingIndex() + 1));
        else
            segments.append(knot->Name());
    }
    std::reverse(segments.begin(), segments.end());
    return segments.join(u'.');
}

bool TKnot::IsEmpty() const
{
    // Empty means: no attributes anywhere below, and no list knot with children.
    for (const TNode* node = this; node; node = node->NextInTree(this)) {
        auto* knot = static_cast<const TKnot*>(node);
        // Names do not count: a knot with only bare, attribute-free children is empty unless it is
        // a list.
        if (knot->m_firstAttribute || ((knot->Options() & koList) && knot->HasChildren()))
            return false;
    }
    return true;
}

void TKnot::Clear()
{
    TKnotArena* arena = Arena();
    if (arena && arena->Owner() == this && !arena->IsMixed()) {
        // Everything the arena holds is this knot's, and all of it goes.
        AbandonChildren();
        m_firstAttribute = nullptr;
        arena->Reset();
        // The reset took the old name entry with it; a new empty one ties the knot to the arena it
        // goes on using.
        m_name = arena->Intern(QStringView());
    } else {
        // The empty name comes from the same arena, since the two calls below still find the arena
        // through it.
        m_name = arena ? arena->Intern(QStringView()) : &NoKnotName();
        ClearAttributes();
        DestroyChildren();
    }
    // The tree options stay, as they belong to the whole tree and not to this knot.
    m_ownOptions = 0;
    m_state = 0;
}

void TKnot::ClearAttributes()
{
    while (TKnotParam* param = m_firstAttribute) {
        m_firstAttribute = param->Next();
        param->m_link = TKnotParam::kLastBit; // of no knot
        // Only the destructor runs, to free an owned stream; the attribute's memory remains in the
        // arena.
        param->~TKnotParam();
    }
}

void TKnot::CopyOwnFrom(const TKnot& source)
{
    // An entry may be shared only within one arena. A foreign one would make Arena() return the
    // other tree's arena and would dangle once that is gone.
    m_name = Arena() == source.Arena() ? source.m_name : Intern(source.Name());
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
        // The copy stands outside this tree, so the second Assign clears this knot without
        // touching what it reads.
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
    // Two knots without an arena also compare equal, but then the source has no attributes, as
    // adding one makes an arena.
    const bool sameArena = Arena() == source.Arena();
    for (TKnotParam* from = source.m_firstAttribute; from; from = from->Next()) {
        TKnotParam* to = AddAttribute(sameArena ? from->NameEntry() : Intern(from->Name()));
        switch (from->Storage()) {
        case TKnotParam::TStorage::None:
            break;
        case TKnotParam::TStorage::Source:
        case TKnotParam::TStorage::Utf8:
        case TKnotParam::TStorage::Utf16:
            if (sameArena) {
                // The text stays where it is; the arena keeps it as long as either.
                to->SetTextAt(from->Storage(), from->m_text.offset, from->m_text.size);
            } else if (const TKnotParam::TStoredText text = from->StoredText(); text.utf8) {
                // The bytes are copied without decoding. Text from the other tree's source becomes
                // Utf8 storage here, because its offset means nothing in this arena.
                const quint32 offset =
                    EnsureArena().StoreUtf8(QByteArrayView(text.utf8, text.size));
                to->SetTextAt(TKnotParam::TStorage::Utf8, offset, from->m_text.size);
            } else {
                // Only text with a lone surrogate gets here, and SetText stores it as UTF-16
                // again.
                to->SetText(QStringView(text.utf16, text.size));
            }
            break;
        case TKnotParam::TStorage::OwnedStream:
            // Each attribute frees its own stream, so an owned one is duplicated. A referenced one
            // shares the pointer, and the caller's array must then outlive both attributes.
            to->SetStream(*from->m_stream);
            break;
        case TKnotParam::TStorage::ReferencedStream:
            to->SetStreamRef(from->m_stream);
            break;
        }
    }
}

void TKnot::AssignChildren(const TKnot& source)
{
    // The source's children are about to be cleared along with this knot's, so they are first
    // copied into a separate tree.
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
        // Made without a name, which CopyOwnFrom then supplies together with the own options and
        // the attributes.
        TKnot* copy = copyParent->AddKnot(QString());
        copy->CopyOwnFrom(*from);
        if (from->HasChildren()) {
            copyParent = copy;
            from = from->FirstChildKnot();
            continue;
        }
        // Both pointers climb together. If the source has children A and B, and A has a child A1,
        // then after A1 from goes back to A and copyParent from the copy of A to this knot, where
        // B is added next.
        while (from != &source && !from->NextSibling()) {
            from = from->ParentOfKnot();
            copyParent = copyParent->ParentOfKnot();
        }
        // The walk is complete; copyParent has climbed above this knot by now and must not be
        // used.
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
    // Comparing this one knot is enough, since the options are the same throughout its subtree.
    // Adding a knot with matching options thus costs no walk.
    if (TKnot* parent = ParentOfKnot(); parent && parent->m_treeOptions != m_treeOptions)
        SetTreeOptions(parent->m_treeOptions);
}

// --- TKnot: attributes ------------------------------------------------------

int TKnot::AttributeCount() const
{
    int count = 0;
    for (TKnotParam* param = m_firstAttribute; param; param = param->Next())
        ++count;
    return count;
}

// Compares case-sensitively, returns the first of several attributes with the same name and leaves
// the read mark alone.
TKnotParam* TKnot::FindAttribute(QStringView name) const
{
    for (TKnotParam* param = m_firstAttribute; param; param = param->Next())
        if (param->Name() == name)
            return param;
    return nullptr;
}

TKnotParam* TKnot::AddAttribute(const QString& name)
{
    return AddAttribute(Intern(name));
}

TKnotParam* TKnot::LastAttribute() const
{
    TKnotParam* last = m_firstAttribute;
    if (last)
        while (TKnotParam* next = last->Next())
            last = next;
    return last;
}

// A new attribute already links to the knot as its last one, so only its predecessor has to be
// relinked. Passing last saves a walk along the list for each addition; it must really be the
// last, or the attributes behind it drop out of the chain.
TKnotParam* TKnot::AddAttribute(const TKnotName* name, TKnotParam* last)
{
    auto* param = new (EnsureArena().Allocate(sizeof(TKnotParam))) TKnotParam(this, name);
    if (!last)
        last = LastAttribute();
    if (last)
        last->m_link = reinterpret_cast<quintptr>(param);
    else
        m_firstAttribute = param;
    return param;
}

void TKnot::DetachAttribute(TKnotParam* param)
{
    if (param == m_firstAttribute) {
        m_firstAttribute = param->Next();
    } else {
        TKnotParam* previous = m_firstAttribute;
        // Relies on param being in this knot's list, as there is no test for the end.
        while (previous->Next() != param)
            previous = previous->Next();
        previous->m_link = param->m_link; // the last one takes over the knot
    }
    param->m_link = TKnotParam::kLastBit;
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
    // An attribute without a value gives an empty string; the default is for a missing attribute
    // only.
    return param ? param->AsText() : defaultValue;
}

namespace {

// The text of a value for the typed reads, in a buffer that short values fit in.
using TValueBuffer = QVarLengthArray<char16_t, 64>;

// The view points into the arena or into buffer, so it is valid only while the buffer lives and
// the tree stays unchanged.
QStringView ValueText(const TKnotParam& param, TValueBuffer& buffer)
{
    const TKnotParam::TStoredText text = param.StoredText();
    if (text.utf16)
        return QStringView(text.utf16, text.size);
    if (!text.utf8) {
        const QString other = param.Text(); // binary data as hexadecimal
        buffer.resize(other.size());
        std::copy_n(other.utf16(), other.size(), buffer.data());
        return QStringView(buffer.constData(), buffer.size());
    }
    // One unit per byte is enough: a three-byte sequence becomes one UTF-16 unit and a four-byte
    // sequence two.
    buffer.resize(text.size);
    // Without the flag the decoder would drop a leading U+FEFF that is part of the value.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(buffer.data()),
                                              QByteArrayView(text.utf8, text.size));
    return QStringView(buffer.constData(),
                       end - reinterpret_cast<const QChar*>(buffer.constData()));
}

} // namespace

int TKnot::ReadInteger(QStringView name, int defaultValue, int min, int max)
{
    TKnotParam* param = FindAttribute(name);
    if (!param)
        return defaultValue;
    // Marked even when the value then proves unusable, since the attribute was asked for.
    param->SetRead(true);
    TValueBuffer buffer;
    const std::optional<int> value = ParseInteger(ValueText(*param, buffer));
    if (!value || (min != max && (*value < min || *value > max)))
        return defaultValue;
    return *value;
}

bool TKnot::ReadBool(QStringView name, bool defaultValue)
{
    TKnotParam* param = FindAttribute(name);
    if (!param)
        return defaultValue;
    param->SetRead(true);
    TValueBuffer buffer;
    // Text such as "true" is no stored Boolean and gives the default.
    return ParseStoredBool(ValueText(*param, buffer)).value_or(defaultValue);
}

bool TKnot::ReadStream(QStringView name, QByteArray& data)
{
    TKnotParam* param = FindAttribute(name);
    if (!param)
        return true;
    param->SetRead(true);
    // Data set in memory is still a stream, while data parsed from markup arrives as hexadecimal
    // text and is converted below. An attribute without a value counts as valid, empty data.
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
    // Without koUniqueAttributes each write appends another attribute, and a read by name still
    // finds the earliest.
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
    TKnotReader::ParseBytes(*this, bytes);
}

void TKnot::ParseText(QStringView text)
{
    TKnotReader::Parse(*this, text);
}

QString TKnot::AsMarkup() const
{
    return TKnotWriter::Write(*this);
}

namespace {

// How the writer writes an encoding straight away: the UTF-8 ones, with or
// without a byte-order mark; nullopt for the others, which are converted.
std::optional<TKnotWriter::TByteOrderMark> Utf8Mark(TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Utf8:
        return TKnotWriter::TByteOrderMark::With;
    // Ansi, the default of the save methods, is written as the same bytes as Utf8NoBom.
    case TTextEncoding::Utf8NoBom:
    case TTextEncoding::Ansi:
        return TKnotWriter::TByteOrderMark::Without;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
        break;
    }
    return std::nullopt;
}

} // namespace

QByteArray TKnot::MarkupBytes(TTextEncoding encoding) const
{
    if (const auto mark = Utf8Mark(encoding))
        return TKnotWriter::WriteUtf8(*this, *mark);
    return EncodeMarkupText(AsMarkup(), encoding);
}

void TKnot::WriteMarkup(TTextEncoding encoding,
                        const std::function<void(QByteArrayView)>& sink) const
{
    // UTF-8 reaches the sink in pieces, whereas for UTF-16 the whole text is built and converted
    // in memory, then passed on as one piece.
    if (const auto mark = Utf8Mark(encoding))
        TKnotWriter::WriteUtf8(*this, *mark, sink);
    else
        sink(EncodeMarkupText(AsMarkup(), encoding));
}

bool TKnot::SaveToStream(QIODevice& stream, TTextEncoding encoding) const
{
    bool written = true;
    WriteMarkup(encoding, [&stream, &written](QByteArrayView piece) {
        // The sink cannot report a failure, so the first short write is remembered and later
        // pieces are skipped.
        written = written && stream.write(piece.data(), piece.size()) == piece.size();
    });
    return written;
}

void TKnot::SaveToFile(const QString& fileName, TTextEncoding encoding) const
{
    ReplaceFileBytes(fileName,
                     [this, encoding](const TBytesSink& sink) { WriteMarkup(encoding, sink); });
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
    // An odd length cannot form whole bytes. Empty text passes and gives an empty array, not
    // nullopt.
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
        // One bad character, a space included, rejects the whole text.
        if (high < 0 || low < 0)
            return std::nullopt;
        // "4F" gives 4 * 16 + 15 = 79.
        bytes[i] = char(high * 16 + low);
    }
    return bytes;
}
