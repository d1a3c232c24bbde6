// The text model. A textor is a list of paragraphs, a paragraph a list of
// portions; every structural edit is built from a handful of steps on those
// lists (make a portion, split one at an offset, move portions to another
// paragraph, destroy one), and each step reports a content change. The two
// lock counts turn the many reports of a compound edit into one layout and one
// Changed call.
#include "textor/textor.h"

#include "elements/visualelement.h"

#include <QChar>

#include <cstdlib>
#include <utility>
#include <vector>

TTextor::TTextor()
{
    // The first paragraph is part of construction, not a change to report.
    ++m_updateLockCount;
    // Both counts are raised before the paragraph is built and then set to zero by hand. EndUpdate
    // would instead run the layout and the Changed call that the new paragraph left pending.
    ++m_layoutLockCount;
    // The pointer is not kept here. Code such as TextStart reads m_firstParagraph without a check,
    // so the paragraph must have entered itself in the list by the time this returns.
    new TParagraph(*this, nullptr);
    m_updateLockCount = 0;
    m_layoutLockCount = 0;
    m_changePending = false;
    m_layoutPending = false;
    m_layoutChangePending = false;
}

// With Held the textor starts with one layout lock open, which needs one matching EndLayoutLock.
// Until then edits only mark a layout as pending, while Changed still goes out.
TTextor::TTextor(TInitialLayoutLock lock) : TTextor()
{
    if (lock == TInitialLayoutLock::Held)
        m_layoutLockCount = 1;
}

TTextor::~TTextor()
{
    // These locks are never released, so taking the paragraphs apart causes neither a layout nor a
    // Changed call on an object that is going away.
    ++m_updateLockCount;
    ++m_layoutLockCount;
    // Every paragraph goes: the heights are dropped in one step, not one by one.
    m_heights.Clear();
    // The loop ends only because each delete moves m_lastParagraph back to the paragraph before
    // it, and to null after the first one.
    while (m_lastParagraph)
        delete m_lastParagraph;
}

int TTextor::ParagraphCount() const
{
    return m_heights.Count();
}

// --- the virtual protocol ----------------------------------------------------------

bool TTextor::CanBreakBetween(int ch, int next) const
{
    // A negative value stands for no character, as CharBefore and CharAfter return it at the edges
    // of a paragraph. 32 is the space and 9 the tab: "a b" may break between the space and b, but
    // not between a and the space.
    return ch < 0 || next < 0 || ch == 32 || ch == 9;
}

const TAttributesClass& TTextor::ParagraphAttributesClass() const
{
    return TParagraphAttributes::StaticClass();
}

const TAttributesClass& TTextor::TextAttributesClass() const
{
    return TTextAttributes::StaticClass();
}

// WordStart and WordEnd put each step to this method, so the rule chosen here sets the word
// boundaries for both.
bool TTextor::IsWordContinuation(int ch, int next) const
{
    return BaseWordContinuation(ch, next);
}

bool IsWordCharacter(int ch)
{
    // The test must come before the cast, which would turn -1 into the code unit 0xFFFF.
    if (ch < 0)
        return false;
    // One UTF-16 unit is judged at a time, so half of a surrogate pair counts as neither letter
    // nor digit.
    const QChar c(static_cast<char16_t>(ch));
    return c.isLetter() || c.isDigit() || ch == u'_';
}

namespace {

bool IsWhiteSpace(int ch)
{
    return ch >= 0 && QChar(static_cast<char16_t>(ch)).isSpace();
}

} // namespace

// Blanks belong to the word before them. In "ab  cd" the pairs a-b, b-blank and blank-blank
// continue, and blank-c does not, so the first word is "ab" with both blanks. Runs of punctuation
// such as "+=" also hold together.
bool BaseWordContinuation(int ch, int next)
{
    if (ch < 0 || next < 0)
        return false;
    if (IsWhiteSpace(next))
        return true;
    // Here next is not a blank. Without the test of ch, a blank followed by "+" would continue,
    // since neither is a word character.
    return !IsWhiteSpace(ch) && IsWordCharacter(ch) == IsWordCharacter(next);
}

// Blanks get no special treatment and group with punctuation: "a + b" falls into "a", " + " and
// "b".
bool IdentifierWordContinuation(int ch, int next)
{
    return ch >= 0 && next >= 0 && IsWordCharacter(ch) == IsWordCharacter(next);
}

// --- locks -------------------------------------------------------------------------

void TTextor::BeginUpdate()
{
    ++m_updateLockCount;
    ++m_layoutLockCount;
}

void TTextor::EndUpdate()
{
    // The layout lock goes first, so that Changed finds the layout done, unless another layout
    // lock is still held.
    EndLayoutLock();
    if (--m_updateLockCount == 0 && m_changePending) {
        // Cleared before the call, so that an edit made inside Changed can mark a new change
        // without it being wiped afterwards.
        m_changePending = false;
        Changed();
    }
}

void TTextor::BeginLayoutLock()
{
    ++m_layoutLockCount;
}

void TTextor::EndLayoutLock()
{
    // However many requests came in under the lock, a single pass answers them, and it is told of
    // a content change if one of them had one.
    if (--m_layoutLockCount == 0 && m_layoutPending)
        RunLayout(m_layoutChangePending);
}

void TTextor::RequestLayout(bool changed)
{
    // A request made during a pass is dropped, not kept for later; otherwise the layout's own
    // adjustments would start it again without end.
    if (m_layingOut)
        return;
    if (m_layoutLockCount > 0) {
        m_layoutPending = true;
        // Remembered apart from the change notification: a layout lock held
        // without the update lock lets Changed through at once, and the pass
        // must still hear that the content changed.
        m_layoutChangePending = m_layoutChangePending || changed;
        return;
    }
    RunLayout(changed);
}

void TTextor::RunLayout(bool changed)
{
    // The flags are cleared before the pass. The caller's m_layoutChangePending arrives by value
    // in changed, so clearing the member does not lose it.
    m_layoutPending = false;
    m_layoutChangePending = false;
    // The guard lowers the flag even when Layout throws. A flag left up would make RequestLayout
    // ignore all later requests.
    struct TPassGuard
    {
        bool& flag;
        ~TPassGuard() { flag = false; }
    } guard{m_layingOut};
    m_layingOut = true;
    Layout(changed);
}

// Without locks the order is layout first, then Changed, so a listener sees the new layout. Each
// of the two parts obeys its own lock count.
void TTextor::ContentChanged()
{
    RequestLayout(true);
    // RequestLayout has returned by now, so the flag is up only if this call came from within a
    // running pass. Changes the layout makes itself are not announced.
    if (m_layingOut)
        return;
    if (m_updateLockCount > 0)
        m_changePending = true;
    else
        Changed();
}

// --- content ---------------------------------------------------------------------------

void TTextor::Clear()
{
    const TTextorUpdate update(this);
    // One paragraph must remain, because TextStart and TextEnd use the first and last paragraph
    // without checking for null. It keeps its paragraph and mark attributes, and only its portions
    // go.
    while (m_lastParagraph != m_firstParagraph)
        delete m_lastParagraph;
    while (TPortion* portion = m_firstParagraph->LastPortion())
        delete portion;
}

bool TTextor::IsEmpty() const
{
    // Two empty paragraphs do not count as empty, since the break between them is content: GetText
    // returns CR LF for them.
    return !m_firstParagraph ||
           (m_firstParagraph == m_lastParagraph && m_firstParagraph->IsEmpty());
}

QString TTextor::GetText() const
{
    if (IsEmpty())
        return QString();
    // This is null when the first paragraph is empty and others follow. The test for a single
    // paragraph comes first in the condition and keeps the null from being used.
    TPortion* only = m_firstParagraph->FirstPortion();
    if (m_firstParagraph == m_lastParagraph && only == m_firstParagraph->LastPortion() &&
        only->Kind() == TPortionKind::Text)
        return static_cast<TTextPortion*>(only)->Text();
    return RangeText(WholeRange());
}

void TTextor::SetText(const QString& text)
{
    // The outer update joins the clearing and the insertion, so that no layout or Changed call
    // happens on the emptied text in between.
    const TTextorUpdate update(this);
    Clear();
    // Runs without attributes of their own follow the textor's default each
    // time they are measured or painted: a text set before its element is on
    // a sheet takes the sheet's theme font once it is placed there.
    InsertText(TextEnd(), text, nullptr);
}

QString TTextor::RangeText(const TTextRange& range) const
{
    // The first pass only measures, so that the string is allocated once. Paragraphs "ab" and "c"
    // give 2 + 2 + 1 = 5, a break counting as CR LF and an element as nothing.
    qsizetype length = 0;
    ForEachPiece(range, TParagraphBreak::Exclude, [&length](const TTextPiece& piece) {
        if (!piece.portion)
            length += 2;
        else if (piece.portion->Kind() != TPortionKind::Element)
            length += piece.count;
        return true;
    });
    // The characters start out uninitialized, so the second pass has to write exactly as many as
    // the first one counted.
    QString text(length, Qt::Uninitialized);
    QChar* out = text.data();
    ForEachPiece(range, TParagraphBreak::Exclude, [&out](const TTextPiece& piece) {
        if (!piece.portion) {
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            // The pointer moves on by the number CopyChars reports, which has to be zero for an
            // element to agree with the count above.
            out += piece.portion->CopyChars(piece.offset, piece.count, out);
        }
        return true;
    });
    return text;
}

TPortion* TTextor::CreatePortion(TPortionKind kind, TParagraph& paragraph, TPortion* before,
                                 const TTextAttributesRef& attributes)
{
    // Only tabs and text are made here. InsertRun builds element portions itself, because they
    // also need the element.
    if (kind == TPortionKind::Tabs)
        return new TTabStopsPortion(paragraph, before, attributes);
    return new TTextPortion(paragraph, before, attributes);
}

// Returns the portion that begins at the position, or null at the end of the paragraph. Cutting
// "hello" at 2 leaves "he" in the old portion and returns "llo". Callers pass a normalized
// position, so the cut does not leave an empty tail.
TPortion* TTextor::SplitAt(const TTextPosition& position)
{
    TPortion* portion = position.portion;
    if (!portion || position.offset == 0)
        return portion;
    // The tail is linked in front of the old successor with the same kind and attributes, so the
    // text reads the same after the cut.
    TPortion* tail =
        CreatePortion(portion->Kind(), *position.paragraph, portion->Next(), portion->Attributes());
    portion->SplitInto(*tail, position.offset);
    return tail;
}

// Tries three places in turn: the portion at the position, the one that ends there, and a new
// portion. Extending what exists keeps typing from making a portion per character. The range
// returned covers just what was inserted.
TTextRange TTextor::InsertRun(const TTextPosition& position, TPortionKind kind, QStringView text,
                              int tabCount, TVisualElement* element,
                              const TTextAttributesRef& attributes)
{
    const TTextPosition at = position.Normalized();
    TParagraph* paragraph = at.paragraph;
    const int length = kind == TPortionKind::Text   ? int(text.size())
                       : kind == TPortionKind::Tabs ? tabCount
                                                    : 1;
    // An element needs no filling, as its constructor receives it. Tabs need no offset, since one
    // tab in a run is like another.
    auto fill = [&](TPortion* portion, int offset) {
        if (kind == TPortionKind::Text)
            static_cast<TTextPortion*>(portion)->InsertChars(offset, text);
        else if (kind == TPortionKind::Tabs)
            static_cast<TTabStopsPortion*>(portion)->InsertTabs(tabCount);
    };
    auto extends = [&](TPortion* portion) {
        return portion && portion->Kind() == kind && portion->HasAttributes(attributes);
    };

    if (extends(at.portion)) {
        fill(at.portion, at.offset);
        return TTextRange{at,
                          TTextPosition{paragraph, at.portion, at.offset + length}.Normalized()};
    }
    // A normalized position on a boundary belongs to the portion behind it, so the one in front
    // has to be looked up. At the end of a paragraph there is no portion, and the last one is
    // tried: the usual case when typing at the end.
    if (at.offset == 0) {
        TPortion* previous = at.portion ? at.portion->Prev() : paragraph->LastPortion();
        if (extends(previous)) {
            // Read before the filling, which changes the length. It is both the place of insertion
            // and the start of the returned range.
            const int end = previous->Length();
            fill(previous, end);
            return TTextRange{TTextPosition{paragraph, previous, end},
                              TTextPosition{paragraph, previous, end + length}.Normalized()};
        }
    }
    // A null tail means the end of the paragraph, and the new portion is then appended.
    TPortion* tail = SplitAt(at);
    TPortion* fresh = kind == TPortionKind::Element
                          ? new TElementPortion(*paragraph, tail, attributes, element)
                          : CreatePortion(kind, *paragraph, tail, attributes);
    fill(fresh, 0);
    return TTextRange{TTextPosition{paragraph, fresh, 0},
                      TTextPosition{paragraph, fresh, length}.Normalized()};
}

// Cuts the text into runs and hands each to InsertRun or SplitParagraph. "a\tb\r\nc" becomes text,
// one tab, text, a split and text. Where breaks or tabs are not allowed, their characters stay in
// the text run like others.
TTextRange TTextor::InsertText(const TTextPosition& position, QStringView text,
                               const TTextAttributesRef& attributes)
{
    TTextPosition at = position.Normalized();
    if (text.isEmpty())
        return TTextRange{at, at};
    const bool breaks = LineBreaksAllowed();
    const bool tabs = TabsAllowed();
    std::optional<TTextPosition> start;
    // Each step starts where the last one finished, and only the first one sets the start. Text
    // that is not empty takes at least one step, so start has a value at the end.
    auto took = [&](const TTextRange& range) {
        if (!start)
            start = range.start;
        at = range.finish;
    };

    const TTextorUpdate update(this);
    const qsizetype size = text.size();
    qsizetype runStart = 0;
    auto flushText = [&](qsizetype end) {
        if (end > runStart)
            took(InsertRun(at, TPortionKind::Text, text.mid(runStart, end - runStart), 0, nullptr,
                           attributes));
    };
    qsizetype i = 0;
    while (i < size) {
        const char16_t ch = text[i].unicode();
        if (breaks && (ch == u'\r' || ch == u'\n')) {
            // The text collected so far must go in before the break, or it would land in the new
            // paragraph.
            flushText(i);
            took(SplitParagraph(at, attributes));
            // CR LF and LF CR are one break; CR CR and LF LF are two.
            const char16_t partner = ch == u'\r' ? u'\n' : u'\r';
            i += (i + 1 < size && text[i + 1] == partner) ? 2 : 1;
            runStart = i;
        } else if (tabs && ch == u'\t') {
            flushText(i);
            // Neighbouring tabs go in as one run: two in a row give a single call with a count of
            // 2.
            qsizetype end = i;
            while (end < size && text[end] == u'\t')
                ++end;
            took(InsertRun(at, TPortionKind::Tabs, {}, int(end - i), nullptr, attributes));
            i = runStart = end;
        } else {
            ++i;
        }
    }
    flushText(size);
    return TTextRange{*start, at};
}

TTextRange TTextor::InsertElement(const TTextPosition& position, TVisualElement* element,
                                  const TTextAttributesRef& attributes)
{
    // Without an element nothing is inserted, and the caller gets an empty range at the normalized
    // position.
    if (!element) {
        const TTextPosition at = position.Normalized();
        return TTextRange{at, at};
    }
    // One update: the layout must not run between the split and the new
    // portion, nor while the portion is still being constructed.
    const TTextorUpdate update(this);
    const TTextRange range = InsertRun(position, TPortionKind::Element, {}, 0, element, attributes);
    return range;
}

TTextRange TTextor::SplitParagraph(const TTextPosition& position,
                                   const TTextAttributesRef& attributes)
{
    const TTextPosition at = position.Normalized();
    TParagraph* old = at.paragraph;
    const TTextorUpdate update(this);
    // Naming the old successor puts the new paragraph directly behind the old one; null puts it at
    // the end of the list.
    auto* fresh = new TParagraph(*this, old->Next());
    fresh->SetParagraphAttributes(old->ParagraphAttributes());
    TPortion* tail = SplitAt(at);
    const bool moved = tail != nullptr;
    while (tail) {
        // The successor is read before the portion is unlinked and leaves this list. Appending
        // each portion in turn keeps their order.
        TPortion* next = tail->Next();
        tail->Unlink();
        tail->LinkInto(*fresh, nullptr);
        tail = next;
    }
    // Text that moves takes the old mark attributes along. A split at the very end leaves a new
    // empty paragraph, which gets the attributes passed in.
    fresh->SetMarkAttributes(moved ? old->MarkAttributes() : attributes);
    // The range covers just the break, so InsertText goes on at the start of the new paragraph.
    return TTextRange{old->EndPosition(), fresh->StartPosition()};
}

// Deletes between two normalized positions of one paragraph. A null portion in the end position
// matches no portion in the loop, so the deletion then runs to the end of the paragraph.
void TTextor::DeleteInParagraph(TParagraph&, const TTextPosition& from, const TTextPosition& to)
{
    int offset = from.offset;
    for (TPortion* at = from.portion; at;) {
        const bool last = at == to.portion;
        // From 1 to 3 within "hello" this gives 3 - 1 = 2 characters. It is zero when the end lies
        // at the start of a portion, which is then left alone.
        const int count = (last ? to.offset : at->Length()) - offset;
        TPortion* next = at->Next();
        if (count > 0) {
            // A portion that loses everything is removed, not emptied: PreviousPosition takes
            // Length() - 1 and would get -1 from an empty one.
            if (count == at->Length())
                delete at;
            else
                at->DeleteChars(offset, count);
        }
        if (last)
            break;
        offset = 0;
        at = next;
    }
}

TTextPosition TTextor::DeleteRange(const TTextRange& range)
{
    TTextPosition start = range.start.Normalized();
    TTextPosition finish = range.finish.Normalized();
    if (start == finish)
        return start;
    // A reversed range would run past the end of the text below.
    const bool reversed =
        start.paragraph == finish.paragraph
            ? start.paragraph->OffsetOf(start) > finish.paragraph->OffsetOf(finish)
            : PositionBefore(finish, start);
    if (reversed)
        std::swap(start, finish);

    TParagraph* first = start.paragraph;
    // Kept as a number, because the portion named by start may be deleted. Nothing in front of it
    // changes, so the offset still fits afterwards.
    const int startOffset = first->OffsetOf(start);
    const TTextorUpdate update(this);
    if (first == finish.paragraph) {
        DeleteInParagraph(*first, start, finish);
    } else {
        TParagraph* last = finish.paragraph;
        DeleteInParagraph(*first, start, first->EndPosition());
        // This counts on last coming after first, which the swap above ensures.
        while (first->Next() != last)
            delete first->Next();
        DeleteInParagraph(*last, last->StartPosition(), finish);
        // What is left of the last paragraph is appended to the first, which keeps its own
        // attributes. Deleting from 1 in "abc" to 2 in "fgh" leaves "ah" and returns offset 1.
        while (TPortion* portion = last->FirstPortion()) {
            portion->Unlink();
            portion->LinkInto(*first, nullptr);
        }
        delete last;
    }
    return first->PositionAtOffset(startOffset);
}

TTextRange TTextor::ApplyAttributes(const TTextRange& range, TParagraphBreak includeLastMark,
                                    const TTextAttributesRef& attributes)
{
    TTextPosition start = range.start.Normalized();
    TTextPosition finish = range.finish.Normalized();
    // An empty range changes nothing, not even the paragraph mark when Include is passed.
    if (start == finish)
        return TTextRange{start, finish};
    const TTextorUpdate update(this);
    // The finish is cut first: cutting the start may shorten the portion the
    // finish lies in, but never the other way round.
    finish.portion = SplitAt(finish);
    // With "hello" and the range 1 to 4, the first cut gives "hell" and "o", the second "h", "ell"
    // and "o". Only "ell" then lies between start and finish.
    finish.offset = 0;
    start.portion = SplitAt(start);
    start.offset = 0;
    for (TParagraph* paragraph = start.paragraph; paragraph; paragraph = paragraph->Next()) {
        const bool last = paragraph == finish.paragraph;
        TPortion* end = last ? finish.portion : nullptr;
        for (TPortion* at = paragraph == start.paragraph ? start.portion
                                                         : paragraph->FirstPortion();
             at && at != end; at = at->Next())
            at->SetAttributes(attributes);
        // The marks of paragraphs whose break lies inside the range always change; that of the
        // last one only on request.
        if (!last || includeLastMark == TParagraphBreak::Include)
            paragraph->SetMarkAttributes(attributes);
        if (last)
            break;
    }
    return TTextRange{start, finish};
}

// Takes out each run between elements and puts it back through InsertText, so that the text is
// divided anew by what LineBreaksAllowed and TabsAllowed now answer. The elements stay where they
// are.
void TTextor::ReinsertAllText()
{
    // A piece of a run: characters or tabs with their attributes, or a
    // paragraph break with the attributes of the paragraphs on both sides.
    struct TPiece
    {
        QString text;
        TTextAttributesRef attributes;
        bool isBreak = false;
        TParagraphAttributesRef nextParagraphAttributes;
        TTextAttributesRef nextMarkAttributes;
    };

    const TTextorUpdate update(this);
    TTextPosition at = TextStart();
    for (;;) {
        const TTextRange run =
            PlainRunAround(at, TRunDirection::Forward, TParagraphCrossing::Cross);
        // The pieces hold references, so that attributes whose last portion
        // goes with the deletion live on until they are stored again.
        std::vector<TPiece> pieces;
        ForEachPiece(run, TParagraphBreak::Exclude, [&pieces](const TTextPiece& piece) {
            if (!piece.portion) {
                // The last break is excluded, so a break seen here has a paragraph behind it. That
                // paragraph's attributes are saved because DeleteRange joins it to the one before.
                TParagraph* next = piece.paragraph->Next();
                pieces.push_back(TPiece{QStringLiteral("\r\n"), piece.paragraph->MarkAttributes(),
                                        true, next->ParagraphAttributes(), next->MarkAttributes()});
            } else {
                QString text(piece.count, Qt::Uninitialized);
                piece.portion->CopyChars(piece.offset, piece.count, text.data());
                pieces.push_back(
                    TPiece{text, piece.portion->Attributes(), false, nullptr, nullptr});
            }
            return true;
        });
        at = run.finish;
        if (!pieces.empty()) {
            at = DeleteRange(run);
            for (const TPiece& piece : pieces) {
                const TTextRange inserted = InsertText(at, piece.text, piece.attributes);
                at = inserted.finish;
                // Where breaks are no longer allowed, CR LF goes in as text and both ends lie in
                // one paragraph. There is then no second paragraph to restore.
                if (piece.isBreak && inserted.start.paragraph != inserted.finish.paragraph) {
                    inserted.start.paragraph->SetMarkAttributes(piece.attributes);
                    at.paragraph->SetParagraphAttributes(piece.nextParagraphAttributes);
                    at.paragraph->SetMarkAttributes(piece.nextMarkAttributes);
                }
            }
        }
        if (at == TextEnd())
            break;
        // at is before an element now; the next run starts behind it.
    }
}

// Returns false as soon as the visitor does, and true otherwise. An empty range still visits its
// paragraph when the last break is to be included.
bool TTextor::ForEachPiece(const TTextRange& range, TParagraphBreak includeLastBreak,
                           const TPieceVisitor& visit) const
{
    const TTextPosition start = range.start.Normalized();
    const TTextPosition finish = range.finish.Normalized();
    if (start == finish && includeLastBreak == TParagraphBreak::Exclude)
        return true;
    for (TParagraph* paragraph = start.paragraph; paragraph; paragraph = paragraph->Next()) {
        const bool first = paragraph == start.paragraph;
        const bool last = paragraph == finish.paragraph;
        // Breaks between the paragraphs of the range are part of it; the caller decides only about
        // the one behind the last.
        const TParagraphBreak includeBreak = last ? includeLastBreak : TParagraphBreak::Include;
        if (!paragraph->ForEachPiece(first ? start : paragraph->StartPosition(),
                                     last ? finish : paragraph->EndPosition(), includeBreak, visit))
            return false;
        if (last)
            break;
    }
    return true;
}

// --- positions ---------------------------------------------------------------------------

TTextPosition TTextor::TextStart() const
{
    return m_firstParagraph->StartPosition();
}

TTextPosition TTextor::TextEnd() const
{
    return m_lastParagraph->EndPosition();
}

TTextRange TTextor::WholeRange() const
{
    return TTextRange{TextStart(), TextEnd()};
}

// Keeps a count of paragraphs for each width; zero and below are not counted. With widths 100, 100
// and 80, changing one 100 to 120 leaves one each of 100, 120 and 80.
void TTextor::ParagraphWidthChanged(int oldWidth, int newWidth)
{
    if (oldWidth == newWidth)
        return;
    if (oldWidth > 0) {
        const auto old = m_paragraphWidths.find(oldWidth);
        // An entry goes when its count reaches zero, so each width in the map belongs to at least
        // one paragraph.
        if (old != m_paragraphWidths.end() && --old->second == 0)
            m_paragraphWidths.erase(old);
    }
    if (newWidth > 0)
        ++m_paragraphWidths[newWidth];
}

// Edits and their undo records turn positions into indexes and back several
// times per keystroke: the paragraph heights keep the count of paragraphs in
// each of their blocks, so both ways take a search over the blocks.
int TTextor::ParagraphIndexOf(const TParagraph* paragraph) const
{
    return m_heights.Index(*paragraph);
}

TParagraph* TTextor::ParagraphAt(int index) const
{
    return m_heights.ParagraphAt(index);
}

// An index names no portion, only numbers, so it can still be resolved after portions were split
// or replaced.
TTextIndex TTextor::PositionToIndex(const TTextPosition& position) const
{
    const int paragraphIndex = ParagraphIndexOf(position.paragraph);
    return TTextIndex{paragraphIndex, position.paragraph->OffsetOf(position)};
}

TTextIndexRange TTextor::RangeToIndexRange(const TTextRange& range) const
{
    return TTextIndexRange{PositionToIndex(range.start), PositionToIndex(range.finish)};
}

std::optional<TTextPosition> TTextor::IndexToPosition(const TTextIndex& index) const
{
    if (index.paragraph < 0 || index.offset < 0)
        return std::nullopt;
    TParagraph* paragraph = ParagraphAt(index.paragraph);
    // An offset equal to the length is valid and means the end of the paragraph.
    if (!paragraph || index.offset > paragraph->Length())
        return std::nullopt;
    return paragraph->PositionAtOffset(index.offset);
}

std::optional<TTextRange> TTextor::IndexRangeToRange(const TTextIndexRange& range) const
{
    const std::optional<TTextPosition> start = IndexToPosition(range.start);
    const std::optional<TTextPosition> finish = IndexToPosition(range.finish);
    if (!start || !finish)
        return std::nullopt;
    return TTextRange{*start, *finish};
}

// Moves by one character, or by one step over a paragraph break. On false the position is left as
// it was. "ab" and "c" give the stops 0, 1, 2 and then 0, 1.
bool TTextor::NextPosition(TTextPosition& position, TParagraphCrossing crossing) const
{
    TTextPosition at = position.Normalized();
    if (at.portion) {
        ++at.offset;
        position = at.Normalized();
        return true;
    }
    if (crossing == TParagraphCrossing::Cross && at.paragraph->Next()) {
        position = at.paragraph->Next()->StartPosition();
        return true;
    }
    return false;
}

bool TTextor::PreviousPosition(TTextPosition& position, TParagraphCrossing crossing) const
{
    TTextPosition at = position.Normalized();
    if (at.offset > 0) {
        --at.offset;
        position = at;
        return true;
    }
    if (TPortion* previous = at.portion ? at.portion->Prev() : at.paragraph->LastPortion()) {
        // The last character of a portion is at Length() - 1, which needs portions that are not
        // empty.
        position = TTextPosition{at.paragraph, previous, previous->Length() - 1};
        return true;
    }
    if (crossing == TParagraphCrossing::Cross && at.paragraph->Prev()) {
        position = at.paragraph->Prev()->EndPosition();
        return true;
    }
    return false;
}

bool TTextor::NextPortionStart(TTextPosition& position, TParagraphCrossing crossing) const
{
    const TTextPosition at = position.Normalized();
    if (at.portion) {
        position = TTextPosition{at.paragraph, at.portion->Next(), 0}.Normalized();
        return true;
    }
    if (crossing == TParagraphCrossing::Cross && at.paragraph->Next()) {
        position = at.paragraph->Next()->StartPosition();
        return true;
    }
    return false;
}

// Goes back to offset 0 of the current portion, or of the one before when already there. Crossing
// a break lands on the end of the previous paragraph.
bool TTextor::PreviousPortionEnd(TTextPosition& position, TParagraphCrossing crossing) const
{
    const TTextPosition at = position.Normalized();
    if (at.offset > 0) {
        position = TTextPosition{at.paragraph, at.portion, 0};
        return true;
    }
    if (TPortion* previous = at.portion ? at.portion->Prev() : at.paragraph->LastPortion()) {
        position = TTextPosition{at.paragraph, previous, 0};
        return true;
    }
    if (crossing == TParagraphCrossing::Cross && at.paragraph->Prev()) {
        position = at.paragraph->Prev()->EndPosition();
        return true;
    }
    return false;
}

TElementPortion* TTextor::PortionAfter(const TTextPosition& position) const
{
    const TTextPosition at = position.Normalized();
    if (at.portion && at.portion->Kind() == TPortionKind::Element)
        return static_cast<TElementPortion*>(at.portion);
    return nullptr;
}

TElementPortion* TTextor::PortionBefore(const TTextPosition& position) const
{
    const TTextPosition at = position.Normalized();
    // Inside a portion the character in front belongs to that same portion, so no element can end
    // here.
    if (at.offset > 0)
        return nullptr;
    TPortion* previous = at.portion ? at.portion->Prev() : at.paragraph->LastPortion();
    if (previous && previous->Kind() == TPortionKind::Element)
        return static_cast<TElementPortion*>(previous);
    return nullptr;
}

// Returns -1 at the end of a paragraph even if another follows. The word rules above take that as
// a stop.
int TTextor::CharAfter(const TTextPosition& position) const
{
    const TTextPosition at = position.Normalized();
    return at.portion ? at.portion->CharAt(at.offset) : -1;
}

int TTextor::CharBefore(const TTextPosition& position) const
{
    const TTextPosition at = position.Normalized();
    if (at.offset > 0)
        return at.portion->CharAt(at.offset - 1);
    TPortion* previous = at.portion ? at.portion->Prev() : at.paragraph->LastPortion();
    return previous ? previous->CharAt(previous->Length() - 1) : -1;
}

// Finds the stretch without elements next to the position. Elements directly at the position are
// skipped first, within the paragraph only. Forward from the front of element, "ab", element, the
// range is "ab".
TTextRange TTextor::PlainRunAround(const TTextPosition& position, TRunDirection direction,
                                   TParagraphCrossing crossing) const
{
    const bool cross = crossing == TParagraphCrossing::Cross;
    TTextPosition from = position.Normalized();
    if (direction == TRunDirection::Forward) {
        while (PortionAfter(from))
            NextPosition(from, TParagraphCrossing::Stay);
        TTextPosition to = from;
        for (;;) {
            if (to.portion) {
                if (to.portion->Kind() == TPortionKind::Element)
                    break;
                to = TTextPosition{to.paragraph, to.portion->Next(), 0};
            } else if (cross && to.paragraph->Next()) {
                to = to.paragraph->Next()->StartPosition();
            } else {
                break;
            }
        }
        return TTextRange{from, to};
    }
    while (PortionBefore(from))
        PreviousPosition(from, TParagraphCrossing::Stay);
    TTextPosition to = from;
    for (;;) {
        // The start of the current portion comes first, because the look at the previous portion
        // below is right only from offset 0.
        if (to.offset > 0) {
            to.offset = 0;
            continue;
        }
        TPortion* previous = to.portion ? to.portion->Prev() : to.paragraph->LastPortion();
        if (previous) {
            if (previous->Kind() == TPortionKind::Element)
                break;
            to = TTextPosition{to.paragraph, previous, 0};
        } else if (cross && to.paragraph->Prev()) {
            to = to.paragraph->Prev()->EndPosition();
        } else {
            break;
        }
    }
    // The ends are swapped, so that a backward run is also returned in text order.
    return TTextRange{to, from};
}

TTextPosition TTextor::WordStart(const TTextPosition& position) const
{
    TTextPosition at = position.Normalized();
    // At the end of the text there is no character behind the position, and the loop would stop at
    // once. One step back puts it into the last word; in an empty text the step fails and changes
    // nothing.
    if (at == TextEnd())
        PreviousPosition(at, TParagraphCrossing::Cross);
    for (;;) {
        TTextPosition previous = at;
        // The pair around at is tested, not the one around previous. In "ab cd" from 4, c-d
        // continues and blank-c does not under the base rule, so the result is 3.
        if (!PreviousPosition(previous, TParagraphCrossing::Cross) ||
            !IsWordContinuation(CharBefore(at), CharAfter(at)))
            return at;
        at = previous;
    }
}

TTextPosition TTextor::WordEnd(const TTextPosition& position) const
{
    TTextPosition at = position.Normalized();
    // The given position is tested too, so a call on a boundary returns it unchanged. In "ab cd"
    // from 1, the base rule passes a-b and b-blank and stops at 3, behind the blank.
    for (;;) {
        TTextPosition next = at;
        if (!NextPosition(next, TParagraphCrossing::Cross) ||
            !IsWordContinuation(CharBefore(at), CharAfter(at)))
            return at;
        at = next;
    }
}
