#include "textor/rows.h"

#include "elements/visualelement.h"
#include "platform/pointer.h"
#include "render/sheetcanvas.h"
#include "textor/paragraph.h"
#include "textor/textor.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

// Line layout. A paragraph is cut into rows by a single forward pass over its
// portions that keeps the best break candidate seen so far (a break
// opportunity beats a forced cut, which beats taking a single unit) and emits
// a row whenever the content passes the row width. Rows stand relative to
// their paragraph, and the textor keeps the paragraphs' heights with their
// sums (TParagraphHeights): a paragraph that changes height moves no other
// one, only the embedded elements that stand in later paragraphs, which the
// textor finds without walking the paragraphs between.

namespace {

// Keeps the attributes alive while a portion is measured: a portion without
// attributes of its own uses the textor's default, a temporary handle.
TTextAttributesRef EffectiveAttributes(const TPortion& portion)
{
    if (portion.Attributes())
        return portion.Attributes();
    return portion.Paragraph()->Textor()->DefaultTextAttributes();
}

QMargins MarginsOf(const TPortion& portion)
{
    return portion.Paragraph()->Textor()->ElementMargins();
}

int TextRunWidth(const TTextAttributes* attributes, const QString& text, int index, int count)
{
    if (!attributes || count <= 0)
        return 0;
    return attributes->TextWidth(QStringView(text).mid(index, count));
}

// How much of a text run fits into available pixels, found by measuring
// prefixes of the run: always from its start, so that kerning is respected,
// and only a few of them near the answer, so that the cost follows the width
// that fits rather than the run's length (a long paragraph in one run would
// otherwise be measured to its end for every row it gets). The search keeps a
// bracket: the prefix of Lo units fits (the empty one always counts as
// fitting) and, once one is known, the prefix of Hi units does not. A width
// that does not shrink as the run grows is all it relies on.
class TRunFit
{
public:
    // unitWidth is the caller's guess of the average unit width (0 when it
    // has none yet); it is kept up to date from what is measured, so that the
    // next search in similar text starts close to its answer.
    TRunFit(const TTextAttributes* attributes, const QString& text, int index, int count,
            int available, double& unitWidth)
        : m_attributes(attributes), m_text(text), m_index(index), m_count(count),
          m_available(available), m_unitWidth(unitWidth)
    {
        if (m_unitWidth <= 0) {
            // Running text is mostly narrower than a third of the line height
            // per unit: guessing narrow lets a run shorter than the guess be
            // measured once, whole.
            const int height = attributes ? attributes->Ascent() + attributes->Descent() : 0;
            m_unitWidth = std::max(1.0, height / 3.0);
            m_unitWidthGuessed = true;
        }
    }

    int Lo() const { return m_lo; }
    int LoWidth() const { return m_loWidth; }
    int Hi() const { return m_hi; }
    int HiWidth() const { return m_hiWidth; }
    bool AllFit() const { return m_lo == m_count; }
    bool OverflowKnown() const { return m_hi >= 0; }
    // Lo is the number of units that fit; HiWidth the width with one more.
    bool Settled() const { return AllFit() || m_hi == m_lo + 1; }

    // The width of the first count units.
    int Width(int count) const { return TextRunWidth(m_attributes, m_text, m_index, count); }

    // A prefix worth measuring next: where the fitting width is expected to
    // end, strictly inside the bracket (up to the whole run while nothing is
    // known to overflow). Only while not Settled.
    int Guess()
    {
        if (m_hi < 0) {
            // Grow by the room left at the average width; when that keeps
            // falling short (narrow units after wide ones), at least double.
            int growth =
                int(std::clamp((m_available - m_loWidth) / m_unitWidth, 1.0, double(m_count)));
            if (m_growSteps >= 3)
                growth = std::max(growth, std::min(2 * m_lastGrowth, m_count));
            m_lastGrowth = growth;
            ++m_growSteps;
            return std::min(m_lo + growth, m_count);
        }
        if (m_hiWidth > m_loWidth && m_narrowSteps < 3) {
            // Interpolate inside the bracket; bisect when that converges slowly.
            ++m_narrowSteps;
            const int m = m_lo + int(qint64(m_available - m_loWidth) * (m_hi - m_lo) /
                                     (m_hiWidth - m_loWidth));
            return std::clamp(m, m_lo + 1, m_hi - 1);
        }
        return m_lo + (m_hi - m_lo) / 2;
    }

    // Measures the first count units, which lie strictly inside the bracket,
    // and narrows it.
    void Probe(int count)
    {
        const int width = Width(count);
        // A few units say little about the average.
        if (width > 0 && (count >= 16 || m_unitWidthGuessed)) {
            m_unitWidth = double(width) / count;
            m_unitWidthGuessed = false;
        }
        if (width <= m_available) {
            m_lo = count;
            m_loWidth = width;
        } else {
            m_hi = count;
            m_hiWidth = width;
        }
    }

    void Settle()
    {
        while (!Settled())
            Probe(Guess());
    }

private:
    const TTextAttributes* m_attributes;
    const QString& m_text;
    int m_index;
    int m_count;
    int m_available;
    double& m_unitWidth;
    int m_lo = 0;
    int m_loWidth = 0;
    int m_hi = -1;
    int m_hiWidth = 0;
    int m_growSteps = 0;
    int m_lastGrowth = 0;
    int m_narrowSteps = 0;
    bool m_unitWidthGuessed = false;
};

// Each tab jumps to the next multiple of the tab width, a full stop when x is
// already on one.
int NextTabStop(int x, int tabWidth)
{
    if (tabWidth <= 0)
        return x;
    return tabWidth * (1 + x / tabWidth);
}

int ElementWidth(const TPortion& portion)
{
    const TVisualElement* element = static_cast<const TElementPortion&>(portion).Element();
    const QMargins margins = MarginsOf(portion);
    return (element ? element->Width() : 0) + margins.left() + margins.right();
}

bool IsDragging(const TDragPoints& drag)
{
    if (!drag.press || !drag.current)
        return false;
    const int threshold = StartDragDistance();
    return std::abs(drag.current->x() - drag.press->x()) > threshold ||
           std::abs(drag.current->y() - drag.press->y()) > threshold;
}

TParagraphAlignment AlignmentOf(const TParagraphAttributes* attributes)
{
    return attributes ? attributes->Alignment() : paLeft;
}

int LeftIndent(const TParagraphAttributes* pa, const TTextAttributes* ma)
{
    return pa ? pa->LeftIndentOf(ma) : 0;
}

int RightIndent(const TParagraphAttributes* pa, const TTextAttributes* ma)
{
    return pa ? pa->RightIndentOf(ma) : 0;
}

int FirstIndent(const TParagraphAttributes* pa)
{
    return pa ? pa->FirstIndentOf() : 0;
}

// a <= position <= b, all in one paragraph.
bool PositionWithin(const TTextPosition& position, const TTextPosition& a, const TTextPosition& b)
{
    return !PositionBefore(position, a) && !PositionBefore(b, position);
}

} // namespace

// --- rows ----------------------------------------------------------------------------------

TTextPosition TRow::StartPosition() const
{
    return Paragraph()->StartPosition();
}

TTextPosition TRow::EndPosition() const
{
    return Paragraph()->EndPosition();
}

int TRow::Top() const
{
    return Paragraph()->Top() + m_top;
}

int TRow::Bottom() const
{
    return Paragraph()->Top() + m_bottom;
}

void TRow::SetMetrics(int descent, int top, int bottom, int width)
{
    m_descent = descent;
    m_top = top;
    m_bottom = bottom;
    m_width = width;
}

// --- portion measuring ------------------------------------------------------------------

int MeasurePortion(const TPortion& portion, int& x, int index, int count)
{
    if (count <= 0)
        return 0;
    const int start = x;
    switch (portion.Kind()) {
    case TPortionKind::Text: {
        const TTextAttributesRef attributes = EffectiveAttributes(portion);
        x += TextRunWidth(attributes.get(), static_cast<const TTextPortion&>(portion).Text(), index,
                          count);
        break;
    }
    case TPortionKind::Tabs: {
        const TTextAttributesRef attributes = EffectiveAttributes(portion);
        const int tabWidth = attributes ? attributes->TabWidth() : 0;
        for (int i = 0; i < count; ++i)
            x = NextTabStop(x, tabWidth);
        break;
    }
    case TPortionKind::Element:
        x += ElementWidth(portion);
        break;
    }
    return x - start;
}

int HitTestPortion(const TPortion& portion, int& x, int targetX, TRounding rounding, int index,
                   int count, const TDragPoints& drag)
{
    if (count <= 0)
        return -1;
    switch (portion.Kind()) {
    case TPortionKind::Text: {
        const TTextAttributesRef attributes = EffectiveAttributes(portion);
        const QString& text = static_cast<const TTextPortion&>(portion).Text();
        double unitWidth = 0;
        TRunFit run(attributes.get(), text, index, count, targetX - x, unitWidth);
        run.Settle();
        if (run.AllFit()) {
            x += run.LoWidth();
            return -1;
        }
        const int target = targetX - x;
        if (rounding == TRounding::On &&
            target > run.LoWidth() + (run.HiWidth() - run.LoWidth()) / 2)
            return index + run.Lo() + 1;
        return index + run.Lo();
    }
    case TPortionKind::Tabs: {
        const TTextAttributesRef attributes = EffectiveAttributes(portion);
        const int tabWidth = attributes ? attributes->TabWidth() : 0;
        for (int i = 0; i < count; ++i) {
            const int end = NextTabStop(x, tabWidth);
            if (targetX < end) {
                if (rounding == TRounding::On && targetX >= x + (end - x) / 2)
                    return index + i + 1;
                return index + i;
            }
            x = end;
        }
        return -1;
    }
    case TPortionKind::Element: {
        const int width = ElementWidth(portion);
        if (targetX >= x + width) {
            x += width;
            return -1;
        }
        if (rounding == TRounding::Off)
            return index;
        // While a selection is dragged over the element it is taken once the
        // pointer is 40 pixels into it from the side the drag comes from.
        int threshold = width / 2;
        if (IsDragging(drag)) {
            if (drag.current->x() < drag.press->x())
                threshold = std::max(threshold, width - 40);
            else
                threshold = std::min(threshold, 40);
        }
        return x + threshold < targetX ? index + 1 : index;
    }
    }
    return -1;
}

void PortionMetrics(const TPortion& portion, int& ascent, int& descent)
{
    if (portion.Kind() == TPortionKind::Element) {
        const TVisualElement* element = static_cast<const TElementPortion&>(portion).Element();
        const QMargins margins = MarginsOf(portion);
        const int height = element ? element->Height() : 0;
        const int elementDescent = element ? element->Descent() : 0;
        ascent = height - elementDescent + margins.top();
        descent = elementDescent + margins.bottom();
        return;
    }
    const TTextAttributesRef attributes = EffectiveAttributes(portion);
    ascent = attributes ? attributes->Ascent() : 0;
    descent = attributes ? attributes->Descent() : 0;
}

// --- paragraph layout -------------------------------------------------------------------

namespace {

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
                     int fromIndex, double& unitWidth)
{
    const TTextAttributesRef attributes = EffectiveAttributes(portion);
    const int count = portion.Length() - fromIndex;
    TRunFit run(attributes.get(), portion.Text(), fromIndex, count, available - startX, unitWidth);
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
                 int fromIndex, double& unitWidth)
{
    if (portion.Kind() == TPortionKind::Text)
        return FindTextBreak(textor, static_cast<const TTextPortion&>(portion), startX, available,
                             fromIndex, unitWidth);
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

void TParagraph::LayoutRows(int width, QPoint origin, const QMargins& margins)
{
    FreeRows();
    const TParagraphAttributesRef paRef = EffectiveParagraphAttributes();
    const TTextAttributesRef maRef = EffectiveMarkAttributes();
    const TParagraphAttributes* pa = paRef.get();
    const TTextAttributes* ma = maRef.get();
    const bool wrapping = width > 0;
    const int sideIndents = LeftIndent(pa, ma) + RightIndent(pa, ma);
    int rowWidth = std::max(1, width - sideIndents - FirstIndent(pa));
    const int laterRowWidth = std::max(1, width - sideIndents);
    const int markAscent = ma ? ma->Ascent() : 0;
    const int markDescent = ma ? ma->Descent() : 0;

    int y = 0;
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
            if (auto* first = dynamic_cast<TWrappedParagraphFirstRow*>(previous))
                first->SetNextRow(next);
            else
                static_cast<TWrappedParagraphInnerRow*>(previous)->SetNextRow(next);
            row = next;
        }
        row->SetMetrics(descent, y, y + ascent + descent, rowContentWidth);
        if (!m_firstRow)
            m_firstRow = row;
        m_lastRow = row;
        y = row->LocalBottom();
    };

    int ascent = markAscent;
    int descent = markDescent;
    int x = 0;
    int bestQuality = 0;
    TTextPosition candidate = StartPosition();
    int candidateAscent = ascent;
    int candidateDescent = descent;
    int candidateWidth = 0;

    // The row being filled starts at portion, offset fromIndex. A row always
    // ends at the best candidate, and filling resumes right there: usually
    // inside the overflowing portion, but an earlier portion may have offered
    // the better break (a space before a word in other attributes).
    TPortion* portion = m_firstPortion;
    int fromIndex = 0;
    // Carried from run to run: each search for a row's end starts near it.
    double unitWidth = 0;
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
        const TBreak found = FindBreak(*m_textor, *portion, startX, rowWidth, fromIndex, unitWidth);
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
    emitRow(true, EndPosition(), ascent, descent, x);

    m_layoutValid = true;
    m_rowPositionsValid = true;
    m_textor->m_heights.SetHeight(*this, y);
    SetContentWidth(MeasureContentWidth());
    if (m_elementCount > 0) {
        m_elementsTop = Top();
        PlaceElements(*this, origin, margins);
    }
}

void TParagraph::Relayout(int width, QPoint origin, const QMargins& margins)
{
    if (m_layoutValid && m_rowPositionsValid && m_firstRow)
        return;
    if (m_layoutValid && m_firstRow) {
        if (m_elementCount > 0)
            ShiftElements(Top() - m_elementsTop);
        m_rowPositionsValid = true;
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
    if (at == m_staleFirst || at == m_staleLast ||
        (m_staleFirst == m_firstParagraph && m_staleLast == m_lastParagraph))
        return;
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
        if (ahead == m_staleFirst) {
            m_staleFirst = at;
            return;
        }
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

void TTextor::ForgetStale(TParagraph& paragraph)
{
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
            }
        }
    } passEnd{*this};
    // Only the paragraphs of the stretch can have changed height; each one
    // laid out or moved takes the elements it holds along, and after the
    // stretch every paragraph has moved by the same distance, which only the
    // paragraphs holding elements need to follow.
    for (TParagraph* paragraph = start; paragraph; paragraph = paragraph->Next()) {
        if (paragraph->NeedsLayout())
            LayoutParagraph(*paragraph, width, margins, origin);
        else if (paragraph->ElementCount() > 0)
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

int TTextor::ContentWidth() const
{
    // Each paragraph measured its rows when it laid them out and reported it.
    return m_paragraphWidths.empty() ? 0 : m_paragraphWidths.rbegin()->first;
}

int TParagraph::MeasureContentWidth() const
{
    const TParagraphAttributesRef pa = EffectiveParagraphAttributes();
    const TTextAttributesRef ma = EffectiveMarkAttributes();
    const int rightIndent = RightIndent(pa.get(), ma.get());
    int widest = 0;
    for (const TRow* row = m_firstRow; row; row = row->NextRow())
        widest = std::max(widest, rightIndent + m_textor->RowLeft(*row) + row->Width());
    return widest;
}

int TTextor::RowLeft(const TRow& row) const
{
    const TParagraph* paragraph = row.Paragraph();
    const TParagraphAttributesRef paRef = paragraph->EffectiveParagraphAttributes();
    const TTextAttributesRef maRef = paragraph->EffectiveMarkAttributes();
    const TParagraphAttributes* pa = paRef.get();
    const TTextAttributes* ma = maRef.get();
    const int width = AvailableWidth();
    const TParagraphAlignment alignment = AlignmentOf(pa);
    if (alignment == paRight)
        return width - RightIndent(pa, ma) - row.Width();
    int left = LeftIndent(pa, ma);
    if (alignment == paCenter)
        left += (width - (LeftIndent(pa, ma) + RightIndent(pa, ma) + row.Width())) / 2;
    if (&row == paragraph->FirstRow())
        left += FirstIndent(pa);
    return left;
}

QRect TTextor::RowRect(const TRow& row) const
{
    const int left = RowLeft(row);
    const int top = RowTop(row);
    return QRect(left, top, row.Width(), row.Bottom() - top);
}

TRow* TTextor::RowAt(int y, TRowClamp clamp) const
{
    TRow* first = m_firstParagraph ? m_firstParagraph->FirstRow() : nullptr;
    TRow* last = m_lastParagraph ? m_lastParagraph->LastRow() : nullptr;
    if (!first || !last)
        return nullptr;
    if (y < 0)
        return clamp == TRowClamp::On ? first : nullptr;
    if (y >= ContentHeight())
        return clamp == TRowClamp::On ? last : nullptr;
    TParagraph* paragraph = m_heights.At(y);
    if (!paragraph)
        return nullptr;
    const int local = y - paragraph->Top();
    for (TRow* row = paragraph->FirstRow(); row; row = row->NextRow()) {
        if (local < row->LocalBottom())
            return row;
    }
    return paragraph->LastRow();
}

TRow* TTextor::RowOfPosition(const TTextPosition& position, TRowPreference preference,
                             const TRow* hint) const
{
    const TTextPosition at = position.Normalized();
    TParagraph* paragraph = at.paragraph;
    if (!paragraph || !paragraph->FirstRow())
        return nullptr;
    if (at.IsParagraphEnd())
        return paragraph->LastRow();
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

std::pair<TRow*, TRow*> TTextor::RowsOfRange(const TTextRange& range) const
{
    if (range.start.Normalized() == range.finish.Normalized()) {
        TRow* row = RowOfPosition(range.start, TRowPreference::Upper);
        return {row, row};
    }
    TRow* first = RowOfPosition(range.start, TRowPreference::Lower);
    TRow* last = RowOfPosition(range.finish, TRowPreference::Upper, first);
    return {first, last};
}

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
    return TPointHit{inRow.position, row, clamp == TRowClamp::On || inRow.hit};
}

QRect TTextor::CaretRect(const TRow& row, const TTextPosition& position, int caretWidth) const
{
    const int left = RowLeft(row) + XOfPosition(row, position) - caretWidth / 2;
    const int top = RowTop(row);
    return QRect(left, top, caretWidth, row.Bottom() - top);
}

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
        TParagraph* first = m_heights.At(std::max(clipTop, 0));
        if (!first || m_heights.IsBefore(*endParagraph, *first))
            return std::nullopt;
        visible.start = first->StartPosition();
    }
    if (!endParagraph->FirstRow() || endParagraph->Top() > clipBottom) {
        TParagraph* last = clipBottom < 0 ? nullptr : m_heights.At(clipBottom);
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
    while (clipTop >= first->Bottom() && first != last) {
        first = first->NextRow() ? first->NextRow() : first->Paragraph()->Next()->FirstRow();
        visible.start = first->StartPosition();
    }
    while (clipBottom < RowTop(*last) && last != first) {
        last = last->PreviousRow() ? last->PreviousRow() : last->Paragraph()->Prev()->LastRow();
        visible.finish = last->EndPosition();
    }
    if (PositionBefore(visible.finish, visible.start) || clipTop >= first->Bottom() ||
        clipBottom < RowTop(*last))
        return std::nullopt;
    return TVisibleRows{visible, first, last};
}

// --- painting -------------------------------------------------------------------------------

namespace {

constexpr int kParagraphMarkWidth = 5;

// Exclusive right and bottom edges of a clip.
int ClipRight(const QRect& clip)
{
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
            if (ch != 32 && ch != 160)
                continue;
            const QStringView mark = ch == 32 ? QStringView(u"\u00B7") : QStringView(u"\u00B0");
            const int markX = x + attributes->TextWidth(chars.first(i)) -
                              (attributes->TextWidth(mark) - spaceWidth) / 2;
            attributes->PaintText(paint.canvas, paint.state, 0, mark, paint.baseline, markX,
                                  paint.rowRect);
        }
    }
    x += width;
}

void PaintTabsPiece(const TRowPaint& paint, const TPortion& portion, int count, int& x)
{
    const TTextAttributesRef attributes = EffectiveAttributes(portion);
    if (!attributes)
        return;
    for (int i = 0; i < count; ++i) {
        const int end = paint.rowLeft + NextTabStop(x - paint.rowLeft, attributes->TabWidth());
        attributes->PaintTabs(paint.canvas, paint.state, paint.flags, end - x, paint.baseline, x,
                              paint.rowRect);
        if (paint.flags & tpfWhitespaceMarks)
            attributes->PaintText(paint.canvas, paint.state, 0, u"\u00AC", paint.baseline, x,
                                  paint.rowRect);
        x = end;
    }
}

void PaintElementPiece(const TRowPaint& paint, const TElementPortion& portion, int& x)
{
    const QRect rect(x, paint.rowRect.top(), ElementWidth(portion), paint.rowRect.height());
    if (const TTextAttributesRef attributes = EffectiveAttributes(portion))
        attributes->PaintBackground(paint.canvas, paint.state, paint.flags, rect, paint.rowRect);
    if (TVisualElement* element = portion.Element()) {
        // Elements are placed in sheet coordinates, the canvas is in the text's.
        paint.canvas.MoveOrigin(-paint.origin.x(), -paint.origin.y());
        element->Paint(paint.canvas, paint.state);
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
    if (visible->range.IsEmpty() && !(flags & tpfWhitespaceMarks) && !highlightsMarks)
        return;
    const QPoint origin = ContentOrigin();
    const TParagraph* endParagraph = range.finish.paragraph;

    for (TRow* row = visible->first; row;) {
        const QRect rowRect = RowRect(*row);
        if (rowRect.left() < ClipRight(clip) &&
            rowRect.left() + rowRect.width() + kParagraphMarkWidth >= clip.left()) {
            TParagraph* paragraph = row->Paragraph();
            const TTextPosition from =
                row == visible->first ? visible->range.start : row->StartPosition();
            const TTextPosition to =
                row == visible->last ? visible->range.finish : row->EndPosition();
            const int rowLeft = RowLeft(*row);
            int x = rowLeft + XOfPosition(*row, from);
            const TRowPaint paint{canvas, state, flags, Baseline(*row), rowLeft, rowRect, origin};
            const bool markSelected =
                markSelectable == TMarkSelectable::Yes && endParagraph != paragraph;
            const bool endsParagraph = !row->NextRow() && to.Normalized().IsParagraphEnd();
            paragraph->ForEachPiece(
                from, to, endsParagraph ? TParagraphBreak::Include : TParagraphBreak::Exclude,
                [&](const TTextPiece& piece) {
                    if (!piece.portion) {
                        if (markSelected && (flags & tpfSelected))
                            canvas.SelectRect(
                                QRect(x, rowRect.top(), kParagraphMarkWidth, rowRect.height()),
                                IsActive(state));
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
                    return x < ClipRight(clip);
                });
        }
        if (row == visible->last)
            break;
        row = row->NextRow() ? row->NextRow() : row->Paragraph()->Next()->FirstRow();
    }
}
