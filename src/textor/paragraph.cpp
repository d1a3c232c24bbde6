/*
 * Holds a paragraph's text as a linked list of portions and turns each change to it into a request
 * for new layout. Linking, unlinking, new lengths and new attributes all end in
 * TParagraph::ContentChanged, which marks the layout stale and then tells the textor. A single
 * edit inside a text run is first recorded by NoteRunEdit, so that the row layout can keep the
 * rows around it; other changes give that up. The textor is told of a stale paragraph only on the
 * step from laid out to needing layout, so NeedsLayout has to be read before a flag is cleared.
 */
#include "textor/paragraph.h"

#include "elements/visualelement.h"
#include "foundation/intrusivelist.h"
#include "textor/textor.h"

#include <algorithm>

// Gives the shared list code access to the private link fields; TPortion names it as a friend.
struct TPortionLinks
{
    static TPortion* Next(TPortion* p) { return p->m_next; }
    static TPortion* Prev(TPortion* p) { return p->m_prev; }
    static void SetNext(TPortion* p, TPortion* next) { p->m_next = next; }
    static void SetPrev(TPortion* p, TPortion* prev) { p->m_prev = prev; }
};

struct TParagraphLinks
{
    static TParagraph* Next(TParagraph* p) { return p->m_next; }
    static TParagraph* Prev(TParagraph* p) { return p->m_prev; }
    static void SetNext(TParagraph* p, TParagraph* next) { p->m_next = next; }
    static void SetPrev(TParagraph* p, TParagraph* prev) { p->m_prev = prev; }
};

using TPortionList = TBidirectionalList<TPortion, TPortionLinks>;
using TParagraphList = TBidirectionalList<TParagraph, TParagraphLinks>;

// --- TPortion -------------------------------------------------------------------

TPortion::TPortion(TParagraph& paragraph, TPortion* before, const TTextAttributesRef& attributes,
                   TPortionKind kind)
    : m_attributes(attributes), m_length(kind == TPortionKind::Element ? 1 : 0), m_kind(kind)
{
    LinkInto(paragraph, before);
}

TPortion::~TPortion()
{
    // Null when the paragraph is being destroyed and has already emptied its list; unlinking then
    // would touch a list that is going away.
    if (m_paragraph)
        Unlink();
}

void TPortion::LinkInto(TParagraph& paragraph, TPortion* before)
{
    m_paragraph = &paragraph;
    TPortionList::Insert(paragraph.m_firstPortion, paragraph.m_lastPortion, this, before);
    if (m_kind == TPortionKind::Element)
        paragraph.CountElements(1);
    paragraph.ContentChanged();
}

void TPortion::Unlink()
{
    // Kept in a local because m_paragraph is cleared before the paragraph hears of the change.
    TParagraph* paragraph = m_paragraph;
    TPortionList::Remove(paragraph->m_firstPortion, paragraph->m_lastPortion, this);
    if (m_kind == TPortionKind::Element)
        paragraph->CountElements(-1);
    m_paragraph = nullptr;
    paragraph->ContentChanged();
}

bool TPortion::SetAttributes(const TTextAttributesRef& attributes)
{
    if (!m_attributes.Store(attributes))
        return false;
    m_paragraph->ContentChanged();
    return true;
}

void TPortion::SetLengthAfterEdit(int length, int index, int removed, int inserted)
{
    if (length == m_length)
        return;
    // Has to come before SetLength, whose ContentChanged clears the m_layoutValid that NoteRunEdit
    // tests. The flag around SetLength keeps that same ContentChanged from dropping the reusable
    // rows just recorded.
    m_paragraph->NoteRunEdit(*this, index, removed, inserted);
    m_paragraph->m_notingRunEdit = true;
    SetLength(length);
    m_paragraph->m_notingRunEdit = false;
}

void TPortion::SetLength(int length)
{
    if (length == m_length)
        return;
    m_length = length;
    m_paragraph->ContentChanged();
}

bool TPortion::HasAttributes(const TTextAttributesRef& attributes) const
{
    return m_attributes == attributes;
}

void TPortion::DeleteChars(int, int)
{
}

void TPortion::SplitInto(TPortion&, int)
{
}

void TPortion::AppendFrom(const TPortion&)
{
}

int TPortion::CharAt(int) const
{
    return 0;
}

// Writes nothing to dest, which is what an element portion inherits; callers have to advance by
// the returned count, not by the one they asked for.
int TPortion::CopyChars(int, int, QChar*) const
{
    return 0;
}

// --- TTextPortion -----------------------------------------------------------------

TTextPortion::TTextPortion(TParagraph& paragraph, TPortion* before,
                           const TTextAttributesRef& attributes)
    : TPortion(paragraph, before, attributes, TPortionKind::Text)
{
}

void TTextPortion::InsertChars(int index, QStringView chars)
{
    if (chars.isEmpty())
        return;
    // A new run (what loading makes) takes a buffer of its size: inserting
    // would reserve room to grow, nearly as much again, in every run of a
    // document. Typing into the run later grows it as usual.
    if (m_text.isEmpty())
        m_text = chars.toString();
    else
        m_text.insert(index, chars);
    // The sums are updated from the text as it is after the edit, so m_text has to change first.
    if (m_sums)
        m_sums->Update(m_text, index, 0, int(chars.size()));
    SetLengthAfterEdit(m_text.size(), index, 0, int(chars.size()));
}

const TRunSums* TTextPortion::Sums(const TTextAttributesRef& attributes) const
{
    // Built on first use and again when asked for other attributes, which ends the life of the
    // sums returned before. Unusable sums are kept too, so asking again with the same attributes
    // gives nullptr without building them anew.
    if (!m_sums || !(m_sums->Attributes() == attributes))
        m_sums = std::make_unique<TRunSums>(attributes, m_text);
    return m_sums->IsUsable() ? m_sums.get() : nullptr;
}

void TTextPortion::DeleteChars(int index, int count)
{
    // The range has to lie inside the run: count is passed on as it is to the sums and to the
    // recorded edit.
    m_text.remove(index, count);
    if (m_sums)
        m_sums->Update(m_text, index, count, 0);
    SetLengthAfterEdit(m_text.size(), index, count, 0);
}

void TTextPortion::SplitInto(TPortion& tail, int index)
{
    auto& textTail = static_cast<TTextPortion&>(tail);
    // The tail copies its part before the text is cut. Splitting "abcdef" at 2 gives the tail
    // "cdef", makes removed 4 and leaves "ab" with length 2.
    textTail.InsertChars(textTail.Length(), QStringView(m_text).mid(index));
    // A long run split near its start would otherwise keep its whole buffer.
    const int removed = int(m_text.size()) - index;
    m_text.truncate(index);
    m_text.squeeze();
    if (m_sums)
        m_sums->Update(m_text, index, removed, 0);
    // Plain SetLength, not the edit form: a split changes more than one run, so the old rows
    // cannot be reused.
    SetLength(index);
}

void TTextPortion::AppendFrom(const TPortion& other)
{
    InsertChars(Length(), static_cast<const TTextPortion&>(other).m_text);
}

int TTextPortion::CharAt(int index) const
{
    // One UTF-16 unit: a character outside the basic plane is read as two halves, at index and
    // index + 1.
    return m_text.at(index).unicode();
}

int TTextPortion::CopyChars(int index, int count, QChar* dest) const
{
    // Nothing is checked here: the range must lie in the run and dest must have room for count
    // characters.
    std::copy_n(m_text.constData() + index, count, dest);
    return count;
}

// --- TTabStopsPortion ---------------------------------------------------------------

TTabStopsPortion::TTabStopsPortion(TParagraph& paragraph, TPortion* before,
                                   const TTextAttributesRef& attributes)
    : TPortion(paragraph, before, attributes, TPortionKind::Tabs)
{
}

void TTabStopsPortion::InsertTabs(int count)
{
    SetLength(Length() + count);
}

void TTabStopsPortion::DeleteChars(int, int count)
{
    // The index does not matter, since all positions of the run hold the same character.
    SetLength(Length() - count);
}

void TTabStopsPortion::SplitInto(TPortion& tail, int index)
{
    // The tail grows first, while Length() still counts the whole run: 5 tabs split at 2 give the
    // tail 3.
    static_cast<TTabStopsPortion&>(tail).InsertTabs(Length() - index);
    SetLength(index);
}

void TTabStopsPortion::AppendFrom(const TPortion& other)
{
    InsertTabs(other.Length());
}

int TTabStopsPortion::CopyChars(int, int count, QChar* dest) const
{
    std::fill_n(dest, count, QChar(u'\t'));
    return count;
}

// --- TElementPortion -----------------------------------------------------------------

TElementPortion::TElementPortion(TParagraph& paragraph, TPortion* before,
                                 const TTextAttributesRef& attributes, TVisualElement* element)
    : TPortion(paragraph, before, attributes, TPortionKind::Element), m_element(element)
{
}

TElementPortion::~TElementPortion()
{
    // Runs before the base destructor unlinks the portion. The pointer is already cleared when
    // SetParent and the deletion run, so code reached from them finds a portion without an
    // element.
    if (TVisualElement* element = ReleaseElement()) {
        element->SetParent(nullptr);
        delete element;
    }
}

TVisualElement* TElementPortion::ReleaseElement()
{
    return std::exchange(m_element, nullptr);
}

// --- TParagraph ------------------------------------------------------------------------

TParagraph::TParagraph(TTextor& textor, TParagraph* before) : m_textor(&textor)
{
    TParagraphList::Insert(textor.m_firstParagraph, textor.m_lastParagraph, this, before);
    // A new paragraph needs layout from birth, so MarkLayoutStale would take it as already known
    // to the textor; that is why the constructor reports it with NoteStale itself.
    m_textor->m_heights.Insert(*this, before);
    // Without rows until the next pass lays it out.
    m_textor->NoteStale(*this);
    if (m_next)
        m_next->InvalidateRowPositions();
    m_textor->ContentChanged();
}

TParagraph::~TParagraph()
{
    FreeRows();
    TPortionList::Clear(m_firstPortion, m_lastPortion, [](TPortion* portion) {
        // Already unlinked by Clear: keep the destructor from unlinking again.
        portion->m_paragraph = nullptr;
        delete portion;
    });
    // Read before the paragraph leaves the list; the neighbour is told only after the heights no
    // longer include this one.
    TParagraph* next = m_next;
    m_textor->ForgetStale(*this);
    TParagraphList::Remove(m_textor->m_firstParagraph, m_textor->m_lastParagraph, this);
    m_textor->m_heights.Remove(*this);
    // Withdraws this paragraph's width from what the textor tracks, with 0 as its replacement.
    m_textor->ParagraphWidthChanged(m_contentWidth, 0);
    if (next)
        next->InvalidateRowPositions();
    m_textor->ContentChanged();
}

void TParagraph::CountElements(int delta)
{
    // Only the steps between none and some are passed on: going from 0 to 1 or from 1 to 0 is
    // reported, from 1 to 2 is not.
    const bool held = m_elementCount > 0;
    m_elementCount += delta;
    // The textor moves the elements of later paragraphs when this one grows.
    if (held != (m_elementCount > 0))
        m_textor->m_heights.SetHoldsElements(*this, m_elementCount > 0);
}

bool TParagraph::IsBefore(const TParagraph& other) const
{
    return m_textor->m_heights.IsBefore(*this, other);
}

int TParagraph::Length() const
{
    // Added up on each call, so the cost grows with the number of portions.
    int length = 0;
    for (TPortion* at = m_firstPortion; at; at = at->Next())
        length += at->Length();
    return length;
}

TTextPosition TParagraph::StartPosition() const
{
    return TTextPosition{const_cast<TParagraph*>(this), m_firstPortion, 0}.Normalized();
}

TTextPosition TParagraph::EndPosition() const
{
    // No portion stands for the end, so the position stays the end when text is appended.
    return TTextPosition{const_cast<TParagraph*>(this), nullptr, 0};
}

TTextRange TParagraph::WholeRange() const
{
    return TTextRange{StartPosition(), EndPosition()};
}

TTextPosition TParagraph::PositionAtOffset(int offset) const
{
    // The offset may reach past the first portion; normalizing carries it on. With portions of 3
    // and 4 positions, offset 5 becomes offset 2 in the second.
    return TTextPosition{const_cast<TParagraph*>(this), m_firstPortion, std::max(offset, 0)}
        .Normalized();
}

int TParagraph::OffsetOf(const TTextPosition& position) const
{
    // An end position has no portion, so the loop runs through and gives the full length. With
    // portions of 3 and 4, offset 2 in the second gives 5 and the end gives 7.
    int offset = 0;
    for (TPortion* at = m_firstPortion; at && at != position.portion; at = at->Next())
        offset += at->Length();
    return offset + (position.portion ? position.offset : 0);
}

bool TParagraph::SetParagraphAttributes(const TParagraphAttributesRef& attributes)
{
    if (!m_paragraphAttributes.Store(attributes))
        return false;
    ContentChanged();
    return true;
}

bool TParagraph::SetMarkAttributes(const TTextAttributesRef& attributes)
{
    if (!m_markAttributes.Store(attributes))
        return false;
    ContentChanged();
    return true;
}

TParagraphAttributesRef TParagraph::EffectiveParagraphAttributes() const
{
    return m_paragraphAttributes ? m_paragraphAttributes : m_textor->DefaultParagraphAttributes();
}

TTextAttributesRef TParagraph::EffectiveMarkAttributes() const
{
    return m_markAttributes ? m_markAttributes : m_textor->DefaultTextAttributes();
}

bool TParagraph::ForEachPiece(const TTextPosition& from, const TTextPosition& to,
                              TParagraphBreak includeBreak, const TPieceVisitor& visit)
{
    // The start offset counts for the first portion only. From offset 3 in a portion of 5 to
    // offset 2 in the next, the pieces have counts 2 and 2. When to has no portion the walk runs
    // to the paragraph's end. The next portion is read after the visit, so visit must not destroy
    // the portion it is given.
    int offset = from.offset;
    for (TPortion* at = from.portion; at; at = at->Next()) {
        const bool last = at == to.portion;
        const int count = (last ? to.offset : at->Length()) - offset;
        if (count > 0 && !visit(TTextPiece{this, at, offset, count}))
            return false;
        if (last)
            break;
        offset = 0;
    }
    if (includeBreak == TParagraphBreak::Include)
        return visit(TTextPiece{this, nullptr, 0, 0});
    return true;
}

void TParagraph::InvalidateRowPositions()
{
    // Positions already stale mean the textor knows of this paragraph.
    if (!m_rowPositionsValid)
        return;
    const bool wasStale = NeedsLayout();
    m_rowPositionsValid = false;
    if (!wasStale)
        m_textor->NoteStale(*this);
    m_textor->RequestLayout(false);
}

void TParagraph::InvalidateLayout()
{
    // The cause is not an edit of one run, so the old rows cannot be built upon.
    m_rowsReusable = false;
    MarkLayoutStale();
    m_textor->RequestLayout(false);
}

void TParagraph::MarkLayoutStale()
{
    // A paragraph that already needed layout is known to the textor: every
    // keystroke after the first costs nothing here.
    const bool wasStale = NeedsLayout();
    m_layoutValid = false;
    if (!wasStale)
        m_textor->NoteStale(*this);
}

void TParagraph::NoteRunEdit(const TPortion& portion, int index, int removed, int inserted)
{
    // The record describes one edit against rows that were valid when it happened. A second edit
    // before the next layout finds m_runEdit set and gives up reuse, since one record cannot hold
    // both.
    if (m_rowsReusable && !m_runEdit && m_layoutValid)
        m_runEdit = TRunEdit{&portion, index, removed, inserted};
    else
        m_rowsReusable = false;
}

void TParagraph::ContentChanged()
{
    // Attribute changes, splits, tab edits and linking arrive here without a recorded edit.
    if (!m_notingRunEdit)
        m_rowsReusable = false;
    MarkLayoutStale();
    m_textor->ContentChanged();
}

void TParagraph::SetContentWidth(int width)
{
    // The textor gets both widths, so the old one has to be saved before it is overwritten.
    const int old = m_contentWidth;
    m_contentWidth = width;
    m_textor->ParagraphWidthChanged(old, width);
}
