#include "textor/textor.h"

#include "render/sheetcanvas.h"
#include "textor/rows_p.h"

#include <algorithm>
#include <optional>
#include <utility>

// The textor's layout half: the layout pass, the geometric answers and the
// painting of rows. The textor keeps the paragraphs' heights with their sums
// (TParagraphHeights): a paragraph that changes height moves no other one,
// only the embedded elements that stand in later paragraphs, which the pass
// finds without walking the paragraphs between; the row at a height and a
// paragraph's top are searches.

namespace {

// a <= position <= b, all in one paragraph.
bool PositionWithin(const TTextPosition& position, const TTextPosition& a, const TTextPosition& b)
{
    // Both ends count as inside, so a position at a wrap point lies within the upper row and the
    // lower one alike; RowOfPosition has to choose between them.
    return !PositionBefore(position, a) && !PositionBefore(b, position);
}

} // namespace

// --- the layout pass ------------------------------------------------------------------------

// The stretch of paragraphs that need layout is kept by its two ends. A
// paragraph that turns stale is placed relative to them by looking outward
// from it; edits touch one paragraph or neighbouring ones, so the look is
// short. When it is not, the stretch becomes the whole text, which is always
// right (a pass over paragraphs that need nothing moves them by 0).
void TTextor::NoteStale(TParagraph& paragraph)
{
    TParagraph* const at = &paragraph;
    if (!m_staleFirst) {
        m_staleFirst = m_staleLast = at;
        return;
    }
    // Nothing to grow when the paragraph is already an end or the stretch is the whole text. A
    // paragraph strictly between the ends is recognised only by the walk below.
    if (at == m_staleFirst || at == m_staleLast ||
        (m_staleFirst == m_firstParagraph && m_staleLast == m_lastParagraph))
        return;
    // Bounds the cost of one call, since both pointers advance one paragraph per step.
    constexpr int kLookSteps = 256;
    TParagraph* ahead = at->Next();
    TParagraph* back = at->Prev();
    for (int step = 0; step < kLookSteps; ++step) {
        // Off an edge of the text without meeting the stretch: it lies the
        // other way.
        if (!ahead) {
            m_staleLast = at;
            return;
        }
        if (!back) {
            m_staleFirst = at;
            return;
        }
        // This has to come before the test for lying inside. In a stretch of one paragraph both
        // ends are the same, and the inside test would match first and leave the new paragraph
        // out.
        if (ahead == m_staleFirst) {
            m_staleFirst = at;
            return;
        }
        // With paragraphs numbered from 0, a stretch of 2 to 3 and paragraph 5 turning stale, the
        // second step finds 3 behind and the stretch becomes 2 to 5. Paragraph 4 is taken in
        // although it may need nothing.
        if (back == m_staleLast) {
            m_staleLast = at;
            return;
        }
        // The stretch's last paragraph ahead, or its first behind, before the
        // other end: the paragraph lies inside the stretch.
        if (ahead == m_staleLast || back == m_staleFirst)
            return;
        ahead = ahead->Next();
        back = back->Prev();
    }
    m_staleFirst = m_firstParagraph;
    m_staleLast = m_lastParagraph;
}

// Takes a paragraph out of the stored ends so that none of them keeps pointing at it. It must
// still be linked to its neighbours here, because an end moves on to Next or Prev. A paragraph
// inside the stretch needs no change, as only the ends are stored.
void TTextor::ForgetStale(TParagraph& paragraph)
{
    // With the stop gone a running pass no longer meets it and goes on to the end of the text,
    // visiting each later paragraph itself.
    if (&paragraph == m_passStop)
        m_passStop = nullptr;
    if (&paragraph == m_staleFirst && &paragraph == m_staleLast) {
        m_staleFirst = m_staleLast = nullptr;
    } else if (&paragraph == m_staleFirst) {
        m_staleFirst = paragraph.Next();
    } else if (&paragraph == m_staleLast) {
        m_staleLast = paragraph.Prev();
    }
}

void TTextor::Layout(bool)
{
    // RunLayout has set the laying-out flag: requests made by the relayout
    // (elements moving, rows replaced) are ignored until the pass ends.
    const int width = AvailableWidth();
    const QPoint origin = ContentOrigin();
    const QMargins margins = ElementMargins();
    // Paragraphs that turn stale during the pass (a textor preparing one may
    // change it) start a stretch of their own for the next pass.
    TParagraph* const start = std::exchange(m_staleFirst, nullptr);
    m_passStop = std::exchange(m_staleLast, nullptr);
    m_passChanges = TChangedBand{};
    m_passMove = TPassMove{};
    // How many paragraphs changed height, the move the last of them made, and
    // the lowest row changed without moving; new paragraphs and rows that only
    // moved down inside an unchanged height are no simple move.
    int heightChanges = 0;
    bool movable = true;
    TPassMove move;
    int changedBottom = 0;
    struct TPassEnd
    {
        TTextor& textor;
        bool completed = false;
        ~TPassEnd()
        {
            textor.m_passStop = nullptr;
            // Where an exception left off is not known: the next pass looks
            // at everything.
            if (!completed) {
                textor.m_staleFirst = textor.m_firstParagraph;
                textor.m_staleLast = textor.m_lastParagraph;
                textor.m_passChanges = TChangedBand{0, kChangedToEnd};
                textor.m_passMove = TPassMove{};
            }
        }
    } passEnd{*this};
    const auto noteChanged = [this](int top, int bottom) {
        if (top >= bottom)
            return;
        if (m_passChanges.IsEmpty()) {
            m_passChanges = TChangedBand{top, bottom};
            return;
        }
        m_passChanges.top = std::min(m_passChanges.top, top);
        m_passChanges.bottom = std::max(m_passChanges.bottom, bottom);
    };
    // Only the paragraphs of the stretch can have changed height; each one
    // laid out or moved takes the elements it holds along, and after the
    // stretch every paragraph has moved by the same distance, which only the
    // paragraphs holding elements need to follow.
    for (TParagraph* paragraph = start; paragraph; paragraph = paragraph->Next()) {
        if (paragraph->NeedsLayout()) {
            const int oldHeight = paragraph->FirstRow() ? paragraph->Height() : -1;
            LayoutParagraph(*paragraph, width, margins, origin);
            // A paragraph that grew or shrank moves everything after it.
            const int top = paragraph->Top();
            const int bottom = paragraph->m_changedBottom;
            const bool toEnd = bottom == kChangedToEnd || paragraph->Height() != oldHeight;
            noteChanged(top + paragraph->m_changedTop, toEnd ? kChangedToEnd : top + bottom);
            if (oldHeight < 0) {
                movable = false;
            } else if (paragraph->Height() != oldHeight) {
                // Rows that moved inside the paragraph are repainted with it.
                ++heightChanges;
                move.from = top + oldHeight;
                move.dy = paragraph->Height() - oldHeight;
                changedBottom = std::max(changedBottom, top + paragraph->Height());
            } else if (bottom == kChangedToEnd) {
                movable = false;
            } else if (paragraph->m_changedTop < bottom) {
                changedBottom = std::max(changedBottom, top + bottom);
            }
        } else if (paragraph->ElementCount() > 0)
            paragraph->ShiftElements(paragraph->Top() - paragraph->m_elementsTop);
        if (paragraph == m_passStop) {
            if (m_heights.Total() != m_placedHeight) {
                m_heights.ForEachHolderAfter(*paragraph, [](TParagraph& holder) {
                    holder.ShiftElements(holder.Top() - holder.m_elementsTop);
                });
            }
            break;
        }
    }
    // Only one paragraph grew or shrank, and no paragraph went without a
    // layout of its own (a removed one moves what follows it too): all below
    // it moved by the same distance.
    if (movable && heightChanges == 1 && m_heights.Total() - m_placedHeight == move.dy &&
        !m_passChanges.IsEmpty()) {
        move.changedTop = m_passChanges.top;
        move.changedBottom = std::max(changedBottom, move.from + move.dy);
        m_passMove = move;
    }
    // Paragraphs removed since the last pass took their rows along: what
    // followed them moved up.
    if (m_heights.Total() != m_placedHeight && m_passChanges.bottom != kChangedToEnd)
        m_passChanges = m_passChanges.IsEmpty() ? TChangedBand{0, kChangedToEnd}
                                                : TChangedBand{m_passChanges.top, kChangedToEnd};
    m_placedHeight = m_heights.Total();
    passEnd.completed = true;
}

void TTextor::LayoutParagraph(TParagraph& paragraph, int width, const QMargins& margins,
                              QPoint origin)
{
    paragraph.Relayout(width, origin, margins);
}

void TTextor::InvalidateLayout()
{
    const TTextorLayoutLock lock(this);
    for (TParagraph* paragraph = m_firstParagraph; paragraph; paragraph = paragraph->Next())
        paragraph->InvalidateLayout();
    RequestLayout(false);
}

// --- geometry -------------------------------------------------------------------------------

int TTextor::ContentHeight() const
{
    return m_heights.Total();
}

// The widths are kept in ascending order, so the last key is the widest paragraph. No entries give
// 0.
int TTextor::ContentWidth() const
{
    // Each paragraph measured its rows when it laid them out and reported it.
    return m_paragraphWidths.empty() ? 0 : m_paragraphWidths.rbegin()->first;
}

int TTextor::RowLeft(const TRow& row) const
{
    const TParagraph* paragraph = row.Paragraph();
    // The references are held in locals so that the plain pointers handed to RowLeftIn stay valid
    // during the call.
    const TParagraphAttributesRef pa = paragraph->EffectiveParagraphAttributes();
    const TTextAttributesRef ma = paragraph->EffectiveMarkAttributes();
    return RowLeftIn(row, pa.get(), ma.get(), AvailableWidth());
}

QRect TTextor::RowRect(const TRow& row) const
{
    const int left = RowLeft(row);
    const int top = RowTop(row);
    return QRect(left, top, row.Width(), row.Bottom() - top);
}

// Finds the paragraph by its height and then walks its rows. A row's bottom is exclusive: with
// local bottoms 20 and 40, local height 19 is in the first row and 20 in the second. Answers
// nullptr while the first or the last paragraph has no rows, even when clamping.
TRow* TTextor::RowAt(int y, TRowClamp clamp) const
{
    TRow* first = m_firstParagraph ? m_firstParagraph->FirstRow() : nullptr;
    TRow* last = m_lastParagraph ? m_lastParagraph->LastRow() : nullptr;
    if (!first || !last)
        return nullptr;
    if (y < 0)
        return clamp == TRowClamp::On ? first : nullptr;
    // The content height itself is already below the text, because heights run from 0 to one less.
    if (y >= ContentHeight())
        return clamp == TRowClamp::On ? last : nullptr;
    int top = 0;
    TParagraph* paragraph = m_heights.At(y, &top);
    if (!paragraph)
        return nullptr;
    const int local = y - top;
    for (TRow* row = paragraph->FirstRow(); row; row = row->NextRow()) {
        if (local < row->LocalBottom())
            return row;
    }
    return paragraph->LastRow();
}

// Walks forward to the first row that holds the position, which at a wrap point is the upper one;
// Lower then steps on to the next. If a row wraps after character 10, position 10 gives the first
// row for Upper and the second for Lower. A hint only shortens the walk and must be a row of the
// current layout.
TRow* TTextor::RowOfPosition(const TTextPosition& position, TRowPreference preference,
                             const TRow* hint) const
{
    const TTextPosition at = position.Normalized();
    TParagraph* paragraph = at.paragraph;
    if (!paragraph || !paragraph->FirstRow())
        return nullptr;
    if (at.IsParagraphEnd())
        return paragraph->LastRow();
    // A hint from another paragraph is ignored. A position exactly at the hint's start stays in
    // the hint, also for Upper, since the walk does not look back from there.
    TRow* row =
        hint && hint->Paragraph() == paragraph ? const_cast<TRow*>(hint) : paragraph->FirstRow();
    // A hint past the position cannot find it by moving forward.
    if (PositionBefore(at, row->StartPosition()))
        row = paragraph->FirstRow();
    while (row->NextRow() && !PositionWithin(at, row->StartPosition(), row->EndPosition()))
        row = row->NextRow();
    if (preference == TRowPreference::Lower && row->NextRow() && at == row->EndPosition())
        return row->NextRow();
    return row;
}

// The start prefers the lower row and the finish the upper one, so a range that merely touches a
// wrap point does not pull in a row where it covers nothing. With wraps at 10 and 20, the range 10
// to 20 gives the second row alone.
std::pair<TRow*, TRow*> TTextor::RowsOfRange(const TTextRange& range) const
{
    if (range.start.Normalized() == range.finish.Normalized()) {
        // An empty range has one row, the upper one at a wrap point.
        TRow* row = RowOfPosition(range.start, TRowPreference::Upper);
        return {row, row};
    }
    TRow* first = RowOfPosition(range.start, TRowPreference::Lower);
    TRow* last = RowOfPosition(range.finish, TRowPreference::Upper, first);
    return {first, last};
}

// The answer is relative to the row's left edge, and the position must lie in the given row. The
// row matters at a wrap point: the same position is at the full width of the upper row and at 0 in
// the lower one.
int TTextor::XOfPosition(const TRow& row, const TTextPosition& position) const
{
    const TTextPosition at = position.Normalized();
    if (at == row.EndPosition())
        return row.Width();
    int x = 0;
    row.Paragraph()->ForEachPiece(row.StartPosition(), at, TParagraphBreak::Exclude,
                                  [&](const TTextPiece& piece) {
                                      MeasurePortion(*piece.portion, x, piece.offset, piece.count);
                                      return true;
                                  });
    return x;
}

TRowHit TTextor::PositionInRow(const TRow& row, int x, TRounding rounding,
                               const TDragPoints& drag) const
{
    const int relX = x - RowLeft(row);
    if (relX < 0)
        return {row.StartPosition(), false};
    if (relX >= row.Width())
        return {row.EndPosition(), false};
    int pieceX = 0;
    std::optional<TTextPosition> found;
    row.Paragraph()->ForEachPiece(
        row.StartPosition(), row.EndPosition(), TParagraphBreak::Exclude,
        [&](const TTextPiece& piece) {
            const int index = HitTestPortion(*piece.portion, pieceX, relX, rounding, piece.offset,
                                             piece.count, drag);
            // A negative index means the point is not in this piece, so the walk goes on;
            // returning false ends it at the first piece that answers.
            if (index < 0)
                return true;
            found = TTextPosition{piece.paragraph, piece.portion, index}.Normalized();
            return false;
        });
    if (found)
        return {*found, true};
    return {row.StartPosition(), false};
}

std::optional<TPointHit> TTextor::PositionAt(QPoint point, TRowClamp clamp, TRounding rounding,
                                             const TDragPoints& drag) const
{
    TRow* row = RowAt(point.y(), clamp);
    if (!row)
        return std::nullopt;
    const TRowHit inRow = PositionInRow(*row, point.x(), rounding, drag);
    // With clamping On the answer counts as a hit even beside or below the text. Otherwise the
    // point must also fall on a piece of the row.
    return TPointHit{inRow.position, row, clamp == TRowClamp::On || inRow.hit};
}

QRect TTextor::CaretRect(const TRow& row, const TTextPosition& position, int caretWidth) const
{
    // Centres the caret on the boundary, rounding the shift down: widths 2 and 3 both move it 1 to
    // the left, width 1 not at all. With the row at 10, the position at 30 and a width of 2, the
    // left edge is 39.
    const int left = RowLeft(row) + XOfPosition(row, position) - caretWidth / 2;
    const int top = RowTop(row);
    return QRect(left, top, caretWidth, row.Bottom() - top);
}

// Cuts the range to the clip in two stages: whole paragraphs by searching the height sums, then
// single rows by walking inward from both ends. Answers nothing when no part of the range is left.
std::optional<TVisibleRows> TTextor::VisibleRows(const QRect& clip, const TTextRange& range) const
{
    // clip edges as exclusive coordinates: right and bottom one past the last pixel.
    const int clipTop = clip.top();
    const int clipBottom = clip.top() + clip.height();
    TTextRange visible{range.start.Normalized(), range.finish.Normalized()};
    TParagraph* startParagraph = visible.start.paragraph;
    TParagraph* endParagraph = visible.finish.paragraph;
    if (!startParagraph || !endParagraph)
        return std::nullopt;

    // The first paragraph reaching below the clip's top and the last one
    // starting above its bottom are found by their heights.
    if (!startParagraph->LastRow() || startParagraph->Bottom() <= clipTop) {
        // A clip starting above the text is searched from height 0, where the first paragraph
        // begins.
        TParagraph* first = m_heights.At(std::max(clipTop, 0));
        // The first paragraph in view lies after the range, so the range is entirely above the
        // clip.
        if (!first || m_heights.IsBefore(*endParagraph, *first))
            return std::nullopt;
        visible.start = first->StartPosition();
    }
    if (!endParagraph->FirstRow() || endParagraph->Top() > clipBottom) {
        TParagraph* last = clipBottom < 0 ? nullptr : m_heights.At(clipBottom);
        // A clip that reaches the end of the text or beyond may find no paragraph at its bottom;
        // the last paragraph stands in.
        if (!last && clipBottom >= ContentHeight())
            last = m_lastParagraph;
        if (!last || m_heights.IsBefore(*last, *visible.start.paragraph))
            return std::nullopt;
        visible.finish = last->EndPosition();
    }
    if (PositionBefore(visible.finish, visible.start))
        return std::nullopt;

    auto [first, last] = RowsOfRange(visible);
    if (!first || !last)
        return std::nullopt;
    // A long paragraph can cross the clip's top with many rows above it, and those are dropped
    // here. Stopping at last also guarantees that a following row exists whenever the loop steps
    // into the next paragraph.
    while (clipTop >= first->Bottom() && first != last) {
        first = first->NextRow() ? first->NextRow() : first->Paragraph()->Next()->FirstRow();
        visible.start = first->StartPosition();
    }
    while (clipBottom < RowTop(*last) && last != first) {
        last = last->PreviousRow() ? last->PreviousRow() : last->Paragraph()->Prev()->LastRow();
        visible.finish = last->EndPosition();
    }
    // The loops stop when both ends meet, so the one remaining row may still be outside the clip
    // and is tested again.
    if (PositionBefore(visible.finish, visible.start) || clipTop >= first->Bottom() ||
        clipBottom < RowTop(*last))
        return std::nullopt;
    return TVisibleRows{visible, first, last};
}

// --- painting -------------------------------------------------------------------------------

namespace {

// Width of the strip after a paragraph's text that shows its break as selected. PaintRange also
// adds it to the row's right edge when testing against the clip.
constexpr int kParagraphMarkWidth = 5;

// Exclusive right and bottom edges of a clip.
int ClipRight(const QRect& clip)
{
    // QRect::right() would be one less: left 10 and width 5 give 15 here but 14 there.
    return clip.left() + clip.width();
}

int ClipBottom(const QRect& clip)
{
    return clip.top() + clip.height();
}

bool IsActive(TPaintFlags state)
{
    return !(state & pfInactive);
}

// What stays the same while the pieces of one row are painted. The running x is passed separately,
// because each painter moves it to the end of its piece.
struct TRowPaint
{
    TSheetCanvas& canvas;
    TPaintFlags state;
    TTextPaintFlags flags;
    int baseline;
    int rowLeft;
    QRect rowRect;
    QPoint origin;
};

void PaintTextPiece(const TRowPaint& paint, const TTextPortion& portion, int offset, int count,
                    int& x)
{
    const TTextAttributesRef attributes = EffectiveAttributes(portion);
    if (!attributes)
        return;
    const QStringView chars = QStringView(portion.Text()).mid(offset, count);
    const int width = attributes->PaintText(paint.canvas, paint.state, paint.flags, chars,
                                            paint.baseline, x, paint.rowRect);
    if (paint.flags & tpfWhitespaceMarks) {
        const int spaceWidth = attributes->TextWidth(u" ");
        for (int i = 0; i < chars.size(); ++i) {
            const char16_t ch = chars[i].unicode();
            // 32 is the space and 160 the no-break space; each gets its own mark.
            if (ch != 32 && ch != 160)
                continue;
            const QStringView mark = ch == 32 ? QStringView(u"\u00B7") : QStringView(u"\u00B0");
            // Centres the mark over the space: a mark 6 wide on a space 4 wide starts 1 to the
            // left, a mark 2 wide starts 1 to the right.
            const int markX = x + attributes->TextWidth(chars.first(i)) -
                              (attributes->TextWidth(mark) - spaceWidth) / 2;
            attributes->PaintText(paint.canvas, paint.state, 0, mark, paint.baseline, markX,
                                  paint.rowRect);
        }
    }
    // Advanced only after the marks, which are measured from the start of the piece.
    x += width;
}

void PaintTabsPiece(const TRowPaint& paint, const TPortion& portion, int count, int& x)
{
    const TTextAttributesRef attributes = EffectiveAttributes(portion);
    if (!attributes)
        return;
    for (int i = 0; i < count; ++i) {
        // Tab stops count from the row's left edge, not from the canvas. With the row at 10 and x
        // at 25 the search starts from 15; if the next stop is 40, the tab ends at 50. Each
        // further tab starts where the previous one ended.
        const int end = paint.rowLeft + NextTabStop(x - paint.rowLeft, attributes->TabWidth());
        attributes->PaintTabs(paint.canvas, paint.state, paint.flags, end - x, paint.baseline, x,
                              paint.rowRect);
        if (paint.flags & tpfWhitespaceMarks)
            attributes->PaintText(paint.canvas, paint.state, 0, u"\u00AC", paint.baseline, x,
                                  paint.rowRect);
        x = end;
    }
}

// Paints from back to front: the background, the element, then the selection over both. The
// rectangle has the full row height, and x moves past it even when the portion has no element.
void PaintElementPiece(const TRowPaint& paint, const TElementPortion& portion, int& x)
{
    const QRect rect(x, paint.rowRect.top(), ElementWidth(portion), paint.rowRect.height());
    if (const TTextAttributesRef attributes = EffectiveAttributes(portion))
        attributes->PaintBackground(paint.canvas, paint.state, paint.flags, rect, paint.rowRect);
    if (TVisualElement* element = portion.Element()) {
        // Elements are placed in sheet coordinates, the canvas is in the text's.
        paint.canvas.MoveOrigin(-paint.origin.x(), -paint.origin.y());
        element->Paint(paint.canvas, paint.state);
        // Exactly undoes the shift above; otherwise the selection and the following pieces would
        // be painted displaced.
        paint.canvas.MoveOrigin(paint.origin.x(), paint.origin.y());
    }
    if (paint.flags & tpfSelected)
        paint.canvas.SelectRect(rect, IsActive(paint.state));
    x = rect.left() + rect.width();
}

} // namespace

void TTextor::PaintParagraphBackgrounds(TSheetCanvas& canvas, TPaintFlags state) const
{
    const QRect clip = canvas.ClipRect();
    const int width = AvailableWidth();
    // Starts at the paragraph at the clip's top and stops at the first one below the clip, so the
    // cost depends on what is visible and not on the length of the text.
    for (TParagraph* paragraph = m_heights.At(std::max(clip.top(), 0)); paragraph;
         paragraph = paragraph->Next()) {
        const TRow* first = paragraph->FirstRow();
        const TRow* last = paragraph->LastRow();
        if (!first)
            continue;
        const int top = paragraph->Top();
        if (top >= ClipBottom(clip))
            break;
        const TParagraphAttributesRef pa = paragraph->EffectiveParagraphAttributes();
        const TTextAttributesRef ma = paragraph->EffectiveMarkAttributes();
        if (!pa)
            continue;
        // The background spans the whole available width, not just the width of the rows.
        pa->PaintParagraphBackground(canvas, state, RowHeight(*first), RowLeft(*first), ma.get(),
                                     QRect(0, top, width, last->Bottom() - top));
    }
}

void TTextor::PaintRange(TSheetCanvas& canvas, TPaintFlags state, TMarkSelectable markSelectable,
                         TTextPaintFlags flags, const TTextRange& range) const
{
    if (range.start.Normalized() == range.finish.Normalized())
        return;
    const QRect clip = canvas.ClipRect();
    const std::optional<TVisibleRows> visible = VisibleRows(clip, range);
    if (!visible)
        return;
    const bool highlightsMarks =
        markSelectable == TMarkSelectable::Yes && (flags & tpfSelected) != 0;
    // The visible part can be empty although the range is not, as with an empty paragraph inside a
    // selection. Then only its paragraph mark can show, so painting goes on just for whitespace
    // marks or a selected mark.
    if (visible->range.IsEmpty() && !(flags & tpfWhitespaceMarks) && !highlightsMarks)
        return;
    const QPoint origin = ContentOrigin();
    // Taken from the full range, not the visible part: a selection that continues below the clip
    // must still show the breaks in view as selected.
    const TParagraph* endParagraph = range.finish.paragraph;

    for (TRow* row = visible->first; row;) {
        const QRect rowRect = RowRect(*row);
        // A row 0 to 100 is still painted for a clip starting at 103, because its mark strip
        // reaches 105.
        if (rowRect.left() < ClipRight(clip) &&
            rowRect.left() + rowRect.width() + kParagraphMarkWidth >= clip.left()) {
            TParagraph* paragraph = row->Paragraph();
            const TTextPosition from =
                row == visible->first ? visible->range.start : row->StartPosition();
            const TTextPosition to =
                row == visible->last ? visible->range.finish : row->EndPosition();
            const int rowLeft = RowLeft(*row);
            // Only the first visible row can begin in the middle; there x skips the text before
            // the range.
            int x = rowLeft + XOfPosition(*row, from);
            const TRowPaint paint{canvas, state, flags, Baseline(*row), rowLeft, rowRect, origin};
            const bool markSelected =
                markSelectable == TMarkSelectable::Yes && endParagraph != paragraph;
            // The break belongs to the paragraph's last row, and only when the painted part
            // reaches the paragraph's end.
            const bool endsParagraph = !row->NextRow() && to.Normalized().IsParagraphEnd();
            paragraph->ForEachPiece(
                from, to, endsParagraph ? TParagraphBreak::Include : TParagraphBreak::Exclude,
                [&](const TTextPiece& piece) {
                    if (!piece.portion) {
                        if (markSelected && (flags & tpfSelected))
                            canvas.SelectRect(
                                QRect(x, rowRect.top(), kParagraphMarkWidth, rowRect.height()),
                                IsActive(state));
                        // The last paragraph has no break after it, so it shows no mark.
                        if ((flags & tpfWhitespaceMarks) && paragraph->Next()) {
                            if (const TTextAttributesRef ma = paragraph->EffectiveMarkAttributes())
                                ma->PaintText(canvas, state, 0, u"\u00B6", paint.baseline, x,
                                              rowRect);
                        }
                        return true;
                    }
                    switch (piece.portion->Kind()) {
                    case TPortionKind::Text:
                        PaintTextPiece(paint, static_cast<const TTextPortion&>(*piece.portion),
                                       piece.offset, piece.count, x);
                        break;
                    case TPortionKind::Tabs:
                        PaintTabsPiece(paint, *piece.portion, piece.count, x);
                        break;
                    case TPortionKind::Element:
                        PaintElementPiece(paint,
                                          static_cast<const TElementPortion&>(*piece.portion), x);
                        break;
                    }
                    // Ends the row once x has passed the clip's right edge.
                    return x < ClipRight(clip);
                });
        }
        if (row == visible->last)
            break;
        // The last visible row has ended the loop already, so a following paragraph exists here.
        row = row->NextRow() ? row->NextRow() : row->Paragraph()->Next()->FirstRow();
    }
}
