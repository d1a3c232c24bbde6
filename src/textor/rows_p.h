#pragma once

// Helpers of the line layout shared by its source files (rows.cpp,
// paragraphlayout.cpp, textorlayout.cpp); nothing outside the textor includes it.

#include "elements/visualelement.h"
#include "textor/paragraph.h"
#include "textor/textor.h"

#include <QMargins>

#include <algorithm>
#include <optional>
#include <vector>

// Keeps the attributes alive while a portion is measured: a portion without
// attributes of its own uses the textor's default, a temporary handle.
inline TTextAttributesRef EffectiveAttributes(const TPortion& portion)
{
    if (portion.Attributes())
        return portion.Attributes();
    return portion.Paragraph()->Textor()->DefaultTextAttributes();
}

inline QMargins MarginsOf(const TPortion& portion)
{
    return portion.Paragraph()->Textor()->ElementMargins();
}

inline int TextRunWidth(const TTextAttributes* attributes, const QString& text, int index,
                        int count)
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
    // sums, when given, are those of the whole text.
    TRunFit(const TTextAttributes* attributes, const QString& text, int index, int count,
            int available, double& unitWidth, const TRunSums* sums = nullptr)
        : m_attributes(attributes), m_text(text), m_index(index), m_count(count),
          m_available(available), m_unitWidth(unitWidth), m_sums(sums),
          m_segment(sums ? sums->SegmentStartingAt(index) : -1)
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
    int Width(int count) const
    {
        if (m_segment >= 0 && count > 0) {
            if (const std::optional<int> width = m_sums->WidthFrom(m_text, m_segment, count))
                return *width;
        }
        return TextRunWidth(m_attributes, m_text, m_index, count);
    }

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
    const TRunSums* m_sums;
    // The segment of the sums that starts at index, or -1.
    int m_segment;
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
inline int NextTabStop(int x, int tabWidth)
{
    if (tabWidth <= 0)
        return x;
    return tabWidth * (1 + x / tabWidth);
}

inline int ElementWidth(const TPortion& portion)
{
    const TVisualElement* element = static_cast<const TElementPortion&>(portion).Element();
    const QMargins margins = MarginsOf(portion);
    return (element ? element->Width() : 0) + margins.left() + margins.right();
}

inline TParagraphAlignment AlignmentOf(const TParagraphAttributes* attributes)
{
    return attributes ? attributes->Alignment() : paLeft;
}

inline int LeftIndent(const TParagraphAttributes* pa, const TTextAttributes* ma)
{
    return pa ? pa->LeftIndentOf(ma) : 0;
}

inline int RightIndent(const TParagraphAttributes* pa, const TTextAttributes* ma)
{
    return pa ? pa->RightIndentOf(ma) : 0;
}

inline int FirstIndent(const TParagraphAttributes* pa)
{
    return pa ? pa->FirstIndentOf() : 0;
}

// The left edge of a row in the text area, for a paragraph with attributes pa
// and mark attributes ma laid out in width.
inline int RowLeftIn(const TRow& row, const TParagraphAttributes* pa, const TTextAttributes* ma,
                     int width)
{
    const TParagraphAlignment alignment = AlignmentOf(pa);
    if (alignment == paRight)
        return width - RightIndent(pa, ma) - row.Width();
    int left = LeftIndent(pa, ma);
    if (alignment == paCenter)
        left += (width - (LeftIndent(pa, ma) + RightIndent(pa, ma) + row.Width())) / 2;
    if (&row == row.Paragraph()->FirstRow())
        left += FirstIndent(pa);
    return left;
}
