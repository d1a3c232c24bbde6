#include "textor/paragraph.h"

#include "textor/rows.h"
#include "textor/rows_p.h"

#include <algorithm>
#include <optional>
#include <vector>

// Wrapping a paragraph into rows. A single forward pass over its portions
// keeps the best break candidate seen so far (a break opportunity beats a
// forced cut, which beats taking a single unit) and emits a row whenever the
// content passes the row width. Rows stand relative to their paragraph, so a
// paragraph laid out again moves no other one.

namespace {

// Runs from this length on are summed up before they are wrapped.
constexpr int kSummedRunLength = 256;

struct TBreak
{
    int index = 0; // the last unit on the row when it ends here
    int quality = 0;
    // x right after unit index, when the search has measured it there.
    std::optional<int> end;
    // Whether every unit from the search's start fits; portionEnd is then the
    // exact x at the portion's end.
    bool fits = false;
    int portionEnd = 0;
};

// The break in a portion whose units from fromIndex all fit. It may still
// hold the row's best break: a word in other attributes after it must not be
// split when a space before it would do. The opportunity after the last unit
// looks at the next portion's first character; after the paragraph's last
// there is none.
TBreak BreakInFittingPortion(const TTextor& textor, const TPortion& portion, int fromIndex,
                             int portionEnd)
{
    TBreak found;
    found.fits = true;
    found.portionEnd = portionEnd;
    const int last = portion.Length() - 1;
    found.index = last;
    found.quality = 2;
    for (int i = last; i >= fromIndex; --i) {
        if (i == last && !portion.Next())
            continue;
        const int next = i < last ? portion.CharAt(i + 1) : portion.Next()->CharAt(0);
        if (textor.CanBreakBetween(portion.CharAt(i), next)) {
            found.index = i;
            found.quality = 3;
            break;
        }
    }
    if (found.index == last)
        found.end = portionEnd;
    return found;
}

// The row's end in a text run that may overflow. The row ends after the last
// break opportunity before the first unit that does not fit; only when there
// is none does that unit itself have to be found. So the search measures the
// run at word ends (just after a unit with an opportunity behind it) until a
// word end that fits and an overflowing prefix have no word end between them:
// the row's end is then known, whatever unit in between overflows, and in
// running text that takes about two measurements of one row's width.
TBreak FindTextBreak(const TTextor& textor, const TTextPortion& portion, int startX, int available,
                     int fromIndex, double& unitWidth, const TRunSums* sums)
{
    const TTextAttributesRef attributes = EffectiveAttributes(portion);
    const int count = portion.Length() - fromIndex;
    TRunFit run(attributes.get(), portion.Text(), fromIndex, count, available - startX, unitWidth,
                sums);
    // A word end e (0 < e < count, units of the run) has an opportunity
    // after unit e - 1; the unit after it is still in the run.
    auto isWordEnd = [&](int e) {
        return textor.CanBreakBetween(portion.CharAt(fromIndex + e - 1),
                                      portion.CharAt(fromIndex + e));
    };
    auto lastWordEnd = [&](int from, int above) {
        for (int e = std::min(from, count - 1); e > above; --e)
            if (isWordEnd(e))
                return e;
        return -1;
    };
    auto firstWordEnd = [&](int above, int below) {
        for (int e = above + 1; e < below; ++e)
            if (isWordEnd(e))
                return e;
        return -1;
    };
    while (!run.Settled()) {
        const int guess = run.Guess();
        // The word end at or before the guess, else the one after it: a
        // measurement ending inside a word rarely settles the row. A guess
        // that reaches the run's end measures it whole: when that fits, as
        // the rest of a paragraph mostly does, nothing else is measured.
        int probe = guess == count ? count : lastWordEnd(guess, run.Lo());
        if (probe < 0 && run.OverflowKnown()) {
            probe = firstWordEnd(guess, run.Hi());
            // No word end inside the bracket: the search is done.
            if (probe < 0)
                break;
        }
        if (probe < 0) {
            // Nothing is known to overflow yet. A very long word is measured
            // only up to the guess, not to its end.
            const int reach = std::min(count, guess + std::max(16, (guess - run.Lo()) / 4));
            probe = firstWordEnd(guess, reach);
            if (probe < 0)
                probe = guess;
        }
        run.Probe(probe);
    }
    if (run.AllFit())
        return BreakInFittingPortion(textor, portion, fromIndex, startX + run.LoWidth());
    TBreak found;
    // The last word end that fits, if any, ends the row.
    if (const int e = lastWordEnd(run.Lo(), 0); e > 0) {
        found.index = fromIndex + e - 1;
        found.quality = 3;
        found.end = startX + (e == run.Lo() ? run.LoWidth() : run.Width(e));
        return found;
    }
    // No opportunity before the overflow: as many units as fit, or one.
    run.Settle();
    if (run.Lo() == 0) {
        found.index = fromIndex;
        found.quality = 1;
        found.end = startX + run.HiWidth();
    } else {
        found.index = fromIndex + run.Lo() - 1;
        found.quality = 2;
        found.end = startX + run.LoWidth();
    }
    return found;
}

// The best place to end a row inside portion, whose units from fromIndex start
// at startX on a row that ends at available.
TBreak FindBreak(const TTextor& textor, const TPortion& portion, int startX, int available,
                 int fromIndex, double& unitWidth, const TRunSums* sums)
{
    if (portion.Kind() == TPortionKind::Text)
        return FindTextBreak(textor, static_cast<const TTextPortion&>(portion), startX, available,
                             fromIndex, unitWidth, sums);
    // Tabs and elements are measured without shaping: walking them is cheap.
    int x = startX;
    const int overflow = HitTestPortion(portion, x, available, TRounding::Off, fromIndex,
                                        portion.Length() - fromIndex);
    if (overflow < 0)
        return BreakInFittingPortion(textor, portion, fromIndex, x);
    TBreak found;
    if (overflow == fromIndex) {
        found.index = fromIndex;
        found.quality = 1;
        return found;
    }
    // The overflowing unit lies inside the portion, so the unit after every
    // candidate index is still in this portion.
    found.index = overflow - 1;
    found.quality = 2;
    for (int i = overflow - 1; i >= fromIndex; --i) {
        if (textor.CanBreakBetween(portion.CharAt(i), portion.CharAt(i + 1))) {
            found.index = i;
            found.quality = 3;
            break;
        }
    }
    if (found.index == overflow - 1)
        found.end = x;
    return found;
}

// Puts every embedded element on its row so that its own baseline lies on the
// row's baseline; the element keeps its size.
void PlaceElements(TParagraph& paragraph, QPoint origin, const QMargins& margins)
{
    if (paragraph.ElementCount() == 0)
        return;
    const TTextor& textor = *paragraph.Textor();
    const int top = paragraph.Top();
    for (TRow* row = paragraph.FirstRow(); row; row = row->NextRow()) {
        const int left = textor.RowLeft(*row);
        const int baseline = top + row->LocalBottom() - row->Descent();
        int x = 0;
        paragraph.ForEachPiece(
            row->StartPosition(), row->EndPosition(), TParagraphBreak::Exclude,
            [&](const TTextPiece& piece) {
                if (piece.portion->Kind() == TPortionKind::Element) {
                    auto* portion = static_cast<TElementPortion*>(piece.portion);
                    if (TVisualElement* element = portion->Element()) {
                        element->SetPosition(
                            QPoint(origin.x() + left + x + margins.left(),
                                   origin.y() + baseline - element->Height() + element->Descent()));
                    }
                }
                MeasurePortion(*piece.portion, x, piece.offset, piece.count);
                return true;
            });
    }
}

} // namespace

void TParagraph::FreeRows()
{
    TRow* row = m_firstRow;
    while (row) {
        TRow* next = row->NextRow();
        delete row;
        row = next;
    }
    m_firstRow = nullptr;
    m_lastRow = nullptr;
}

// Orders positions of one paragraph by portion and offset; a position without
// a portion is the paragraph's end.
class TPositionOrder
{
public:
    explicit TPositionOrder(const TParagraph& paragraph)
    {
        for (const TPortion* portion = paragraph.FirstPortion(); portion; portion = portion->Next())
            m_portions.push_back(portion);
    }

    bool Before(const TTextPosition& a, const TTextPosition& b) const
    {
        if (a.portion != b.portion)
            return Ordinal(a.portion) < Ordinal(b.portion);
        return a.offset < b.offset;
    }

private:
    size_t Ordinal(const TPortion* portion) const
    {
        if (!portion)
            return m_portions.size();
        return size_t(std::find(m_portions.begin(), m_portions.end(), portion) -
                      m_portions.begin());
    }

    std::vector<const TPortion*> m_portions;
};

bool TParagraph::CanKeepRowsAround(int width) const
{
    // Elements stand in sheet coordinates and move with every row: those
    // paragraphs are laid out whole.
    return m_rowsReusable && m_runEdit && width > 0 && width == m_rowsWidth &&
           m_elementCount == 0 && m_firstRow && m_firstRow->NextRow();
}

void TParagraph::LayoutRows(int width, QPoint origin, const QMargins& margins)
{
    // After a single edit of one run the rows are wrapped again from two rows
    // before the edit (the rows before those cannot have seen it), and the
    // old rows behind the edit are taken over as soon as a new row ends where
    // an old one did: from a row's start, wrapping depends only on the text
    // from there on, which the edit left as it was. A keystroke then costs a
    // few rows, however long the paragraph.
    const std::optional<TRunEdit> edit =
        CanKeepRowsAround(width) ? m_runEdit : std::optional<TRunEdit>();
    std::optional<TPositionOrder> order;
    std::vector<TRow*> oldRows;
    TTextPosition restart = StartPosition();
    const int oldHeight = m_lastRow ? m_lastRow->LocalBottom() : 0;
    TTextPosition editAt;
    if (edit) {
        order.emplace(*this);
        std::vector<TRow*> rows;
        for (TRow* row = m_firstRow; row; row = row->NextRow())
            rows.push_back(row);
        editAt = TTextPosition{this, const_cast<TPortion*>(edit->portion), edit->index};
        size_t k = 0;
        while (k + 1 < rows.size() && order->Before(rows[k]->EndPosition(), editAt))
            ++k;
        const size_t kept = k >= 2 ? k - 2 : 0;
        oldRows.assign(rows.begin() + qsizetype(kept), rows.end());
        if (kept > 0) {
            m_lastRow = rows[kept - 1];
            restart = m_lastRow->EndPosition();
        } else {
            m_firstRow = m_lastRow = nullptr;
        }
    } else {
        FreeRows();
    }
    m_runEdit.reset();
    const TParagraphAttributesRef paRef = EffectiveParagraphAttributes();
    const TTextAttributesRef maRef = EffectiveMarkAttributes();
    const TParagraphAttributes* pa = paRef.get();
    const TTextAttributes* ma = maRef.get();
    const bool wrapping = width > 0;
    const int sideIndents = LeftIndent(pa, ma) + RightIndent(pa, ma);
    int rowWidth = m_lastRow ? std::max(1, width - sideIndents)
                             : std::max(1, width - sideIndents - FirstIndent(pa));
    const int laterRowWidth = std::max(1, width - sideIndents);
    const int markAscent = ma ? ma->Ascent() : 0;
    const int markDescent = ma ? ma->Descent() : 0;

    int y = m_lastRow ? m_lastRow->LocalBottom() : 0;
    // What changed starts at the first row that differs from the old one in
    // its place: rows wrapped again before the edit usually come out as they
    // were, ending where they did on the text the edit left alone.
    int changedTop = y;
    bool unchangedSoFar = edit.has_value();
    size_t rewrapped = 0;
    auto emitRow = [&](bool final, const TTextPosition& end, int ascent, int descent,
                       int rowContentWidth) {
        TRow* row = nullptr;
        if (!m_lastRow) {
            if (final)
                row = new TWholeParagraphRow(this);
            else
                row = new TWrappedParagraphFirstRow(end);
        } else {
            TRow* previous = m_lastRow;
            const TTextPosition start = previous->EndPosition();
            TRow* next = nullptr;
            if (final)
                next = new TWrappedParagraphLastRow(previous, start);
            else
                next = new TWrappedParagraphInnerRow(previous, start, end);
            previous->SetNextRow(next);
            row = next;
        }
        row->SetMetrics(descent, y, y + ascent + descent, rowContentWidth);
        if (unchangedSoFar) {
            const TRow* old = rewrapped < oldRows.size() ? oldRows[rewrapped] : nullptr;
            ++rewrapped;
            unchangedSoFar = !final && old && old->NextRow() && old->EndPosition() == end &&
                             !order->Before(editAt, end) && old->Descent() == descent &&
                             old->LocalTop() == row->LocalTop() &&
                             old->LocalBottom() == row->LocalBottom() &&
                             old->Width() == rowContentWidth;
            if (unchangedSoFar)
                changedTop = row->LocalBottom();
        }
        if (!m_firstRow)
            m_firstRow = row;
        m_lastRow = row;
        y = row->LocalBottom();
    };

    int ascent = markAscent;
    int descent = markDescent;
    int x = 0;
    int bestQuality = 0;
    TTextPosition candidate = restart;
    int candidateAscent = ascent;
    int candidateDescent = descent;
    int candidateWidth = 0;

    // The row being filled starts at portion, offset fromIndex. A row always
    // ends at the best candidate, and filling resumes right there: usually
    // inside the overflowing portion, but an earlier portion may have offered
    // the better break (a space before a word in other attributes).
    TPortion* portion = restart.portion;
    int fromIndex = restart.offset;
    // Carried from run to run: each search for a row's end starts near it.
    double unitWidth = 0;
    // A run long enough for several rows keeps its segment sums, so that the
    // search for each row's end costs lookups in the sums, not one per word.
    TTextAttributesRef summedAttributes;
    auto sumsOf = [&](const TPortion& run) -> const TRunSums* {
        if (run.Kind() != TPortionKind::Text || run.Length() < kSummedRunLength)
            return nullptr;
        summedAttributes = EffectiveAttributes(run);
        return static_cast<const TTextPortion&>(run).Sums(summedAttributes);
    };
    bool joined = false;
    // The first old row that may still end where a new one does.
    size_t meet = 0;
    while (portion) {
        int portionAscent = 0;
        int portionDescent = 0;
        PortionMetrics(*portion, portionAscent, portionDescent);
        ascent = std::max(ascent, portionAscent);
        descent = std::max(descent, portionDescent);
        const int startX = x;
        if (!wrapping) {
            MeasurePortion(*portion, x, fromIndex, portion->Length() - fromIndex);
            portion = portion->Next();
            fromIndex = 0;
            continue;
        }
        // Whether the rest of the portion fits is learnt without measuring it
        // to its end, unless it does fit: then x is its exact end.
        const TBreak found = FindBreak(*m_textor, *portion, startX, rowWidth, fromIndex, unitWidth,
                                       sumsOf(*portion));
        if (found.fits) {
            x = found.portionEnd;
            if (!portion->Next()) {
                portion = nullptr;
                continue;
            }
        }
        if (found.quality >= bestQuality) {
            candidate = TTextPosition{this, portion, found.index + 1}.Normalized();
            bestQuality = found.quality;
            candidateAscent = ascent;
            candidateDescent = descent;
            if (found.end) {
                candidateWidth = *found.end;
            } else {
                candidateWidth = startX;
                MeasurePortion(*portion, candidateWidth, fromIndex, found.index + 1 - fromIndex);
            }
        }
        if (found.fits || candidate.IsParagraphEnd()) {
            if (!found.fits) {
                // The row goes on past the portion: its exact end is needed.
                x = startX;
                MeasurePortion(*portion, x, fromIndex, portion->Length() - fromIndex);
            }
            portion = portion->Next();
            fromIndex = 0;
            continue;
        }
        emitRow(false, candidate, candidateAscent, candidateDescent, candidateWidth);
        if (edit && JoinOldRows(*edit, *order, oldRows, meet, candidate)) {
            joined = true;
            break;
        }
        rowWidth = laterRowWidth;
        bestQuality = 0;
        candidateAscent = markAscent;
        candidateDescent = markDescent;
        candidateWidth = 0;
        // Measured again from the new row's left edge: tab stops count from it.
        x = 0;
        ascent = markAscent;
        descent = markDescent;
        portion = candidate.portion;
        fromIndex = candidate.offset;
    }
    if (!joined)
        emitRow(true, EndPosition(), ascent, descent, x);
    for (TRow* row : oldRows)
        delete row;
    y = m_lastRow->LocalBottom();
    // Joining the old rows found where the change ends; without, it reaches
    // the end of the paragraph, old or new.
    m_changedTop = changedTop;
    if (!joined)
        m_changedBottom = std::max(oldHeight, y);

    m_layoutValid = true;
    m_rowsReusable = true;
    m_rowsWidth = width;
    m_rowPositionsValid = true;
    m_textor->m_heights.SetHeight(*this, y);
    SetContentWidth(MeasureContentWidth());
    if (m_elementCount > 0) {
        m_elementsTop = Top();
        PlaceElements(*this, origin, margins);
    }
}

bool TParagraph::JoinOldRows(const TRunEdit& edit, const TPositionOrder& order,
                             std::vector<TRow*>& oldRows, size_t& meet, const TTextPosition& end)
{
    // Only a row end behind the edit can meet an old one; it is mapped back
    // to the text before the edit to compare.
    const TTextPosition editEnd{this, const_cast<TPortion*>(edit.portion),
                                edit.index + edit.inserted};
    if (order.Before(end, editEnd))
        return false;
    const int delta = edit.inserted - edit.removed;
    TTextPosition before = end;
    if (before.portion == edit.portion)
        before.offset -= delta;
    while (meet < oldRows.size() && order.Before(oldRows[meet]->EndPosition(), before))
        ++meet;
    if (meet == oldRows.size() || !(oldRows[meet]->EndPosition() == before) ||
        !oldRows[meet]->NextRow())
        return false;
    // The new row ends where the old one did: the old rows after it follow it.
    TRow* newRow = m_lastRow;
    TRow* next = oldRows[meet]->NextRow();
    const int dy = newRow->LocalBottom() - oldRows[meet]->LocalBottom();
    // Rows that move within the paragraph change on screen down to its end.
    m_changedBottom = dy == 0 ? std::max(newRow->LocalBottom(), oldRows[meet]->LocalBottom())
                              : TTextor::kChangedToEnd;
    newRow->SetNextRow(next);
    static_cast<TWrappedParagraphFollowRow*>(next)->SetPreviousRow(newRow);
    for (TRow* row = next; row; row = row->NextRow()) {
        row->MoveWithinParagraph(dy);
        row->MovePositions(edit.portion, edit.index + edit.removed, delta);
        m_lastRow = row;
    }
    // Those rows are the paragraph's again; the ones up to the meeting go.
    oldRows.resize(meet + 1);
    return true;
}

void TParagraph::Relayout(int width, QPoint origin, const QMargins& margins)
{
    m_changedTop = m_changedBottom = 0;
    if (m_layoutValid && m_rowPositionsValid && m_firstRow)
        return;
    if (m_layoutValid && m_firstRow) {
        if (m_elementCount > 0)
            ShiftElements(Top() - m_elementsTop);
        m_rowPositionsValid = true;
        m_changedBottom = TTextor::kChangedToEnd;
        return;
    }
    LayoutRows(width, origin, margins);
}

int TParagraph::Top() const
{
    return m_textor->m_heights.Top(*this);
}

int TParagraph::Height() const
{
    return m_lastRow ? m_lastRow->LocalBottom() : 0;
}

void TParagraph::ShiftElements(int dy)
{
    m_elementsTop += dy;
    if (dy == 0)
        return;
    for (TPortion* portion = m_firstPortion; portion; portion = portion->Next()) {
        if (portion->Kind() != TPortionKind::Element)
            continue;
        if (TVisualElement* element = static_cast<TElementPortion*>(portion)->Element())
            element->SetPosition(element->Position() + QPoint(0, dy));
    }
}

int TParagraph::MeasureContentWidth() const
{
    const TParagraphAttributesRef pa = EffectiveParagraphAttributes();
    const TTextAttributesRef ma = EffectiveMarkAttributes();
    const int rightIndent = RightIndent(pa.get(), ma.get());
    const int width = m_textor->AvailableWidth();
    int widest = 0;
    for (const TRow* row = m_firstRow; row; row = row->NextRow())
        widest = std::max(widest,
                          rightIndent + RowLeftIn(*row, pa.get(), ma.get(), width) + row->Width());
    return widest;
}
