#pragma once

#include "textor/textposition.h"

#include <QPoint>
#include <QRect>

#include <optional>

class TParagraph;
class TPortion;

// A visual line of a paragraph, built by the line layout. The paragraph owns
// its rows and replaces them when it lays out again, keeping those that an
// edit of one run since the last layout cannot have changed; rows of one wrapped
// paragraph link to their neighbours, and the end position of one row is the
// start position of the next. Coordinates are the textor's (0 is the left edge
// of the text area and the top of the first row).
class TRow
{
public:
    TRow(const TRow&) = delete;
    TRow& operator=(const TRow&) = delete;
    virtual ~TRow() = default;

    virtual TRow* NextRow() const { return nullptr; }
    virtual TRow* PreviousRow() const { return nullptr; }
    // Links the row that follows; only rows that have a next one keep it.
    virtual void SetNextRow(TRow*) {}
    virtual TParagraph* Paragraph() const = 0;
    virtual TTextPosition StartPosition() const;
    virtual TTextPosition EndPosition() const;

    // y of the top and bottom edges in the text: the paragraph's top, summed
    // from the heights before it, plus the row's place in its paragraph. The
    // top is the bottom of the row before it.
    int Top() const;
    int Bottom() const;
    // The same from the paragraph's top: what the row keeps, so that a
    // paragraph whose neighbour grew needs no change.
    int LocalTop() const { return m_top; }
    int LocalBottom() const { return m_bottom; }
    // The largest descent on the row.
    int Descent() const { return m_descent; }
    // Width of the content from the row's own left edge.
    int Width() const { return m_width; }

    // top and bottom from the paragraph's top.
    void SetMetrics(int descent, int top, int bottom, int width);
    // For rows kept when their paragraph is wrapped again around an edit: the
    // row moves down by dy within its paragraph, and its stored positions in
    // portion from offset from on move by delta.
    void MoveWithinParagraph(int dy)
    {
        m_top += dy;
        m_bottom += dy;
    }
    virtual void MovePositions(const TPortion*, int, int) {}

protected:
    TRow() = default;
    static void MovePosition(TTextPosition& position, const TPortion* portion, int from, int delta)
    {
        if (position.portion == portion && position.offset >= from)
            position.offset += delta;
    }

private:
    int m_descent = 0;
    int m_top = 0;
    int m_bottom = 0;
    int m_width = 0;
};

// The only row of a paragraph that did not wrap.
class TWholeParagraphRow final : public TRow
{
public:
    explicit TWholeParagraphRow(TParagraph* paragraph) : m_paragraph(paragraph) {}
    TParagraph* Paragraph() const override { return m_paragraph; }

private:
    TParagraph* m_paragraph;
};

class TWrappedParagraphRow : public TRow
{
};

class TWrappedParagraphFirstRow final : public TWrappedParagraphRow
{
public:
    explicit TWrappedParagraphFirstRow(const TTextPosition& end) : m_end(end) {}
    TRow* NextRow() const override { return m_next; }
    TParagraph* Paragraph() const override { return m_end.paragraph; }
    TTextPosition EndPosition() const override { return m_end; }
    void SetNextRow(TRow* next) override { m_next = next; }
    void MovePositions(const TPortion* portion, int from, int delta) override
    {
        MovePosition(m_end, portion, from, delta);
    }

private:
    TRow* m_next = nullptr;
    TTextPosition m_end;
};

class TWrappedParagraphFollowRow : public TWrappedParagraphRow
{
public:
    TRow* PreviousRow() const override { return m_previous; }
    TParagraph* Paragraph() const override { return m_start.paragraph; }
    TTextPosition StartPosition() const override { return m_start; }
    void SetPreviousRow(TRow* previous) { m_previous = previous; }
    void MovePositions(const TPortion* portion, int from, int delta) override
    {
        MovePosition(m_start, portion, from, delta);
    }

protected:
    TWrappedParagraphFollowRow(TRow* previous, const TTextPosition& start)
        : m_previous(previous), m_start(start)
    {
    }

private:
    TRow* m_previous;
    TTextPosition m_start;
};

class TWrappedParagraphInnerRow final : public TWrappedParagraphFollowRow
{
public:
    TWrappedParagraphInnerRow(TRow* previous, const TTextPosition& start, const TTextPosition& end)
        : TWrappedParagraphFollowRow(previous, start), m_end(end)
    {
    }
    TRow* NextRow() const override { return m_next; }
    TTextPosition EndPosition() const override { return m_end; }
    void SetNextRow(TRow* next) override { m_next = next; }
    void MovePositions(const TPortion* portion, int from, int delta) override
    {
        TWrappedParagraphFollowRow::MovePositions(portion, from, delta);
        MovePosition(m_end, portion, from, delta);
    }

private:
    TRow* m_next = nullptr;
    TTextPosition m_end;
};

class TWrappedParagraphLastRow final : public TWrappedParagraphFollowRow
{
public:
    TWrappedParagraphLastRow(TRow* previous, const TTextPosition& start)
        : TWrappedParagraphFollowRow(previous, start)
    {
    }
};

// Bottom of the row before (across paragraphs), or 0 for the very first row.
inline int RowTop(const TRow& row)
{
    return row.Top();
}
inline int RowHeight(const TRow& row)
{
    return row.LocalBottom() - row.LocalTop();
}
inline int Baseline(const TRow& row)
{
    return row.Bottom() - row.Descent();
}

enum class TRowClamp { Off, On };
// At a wrap point: whether the position belongs to the row it starts.
enum class TRowPreference { Upper, Lower };
enum class TRounding { Off, On };
enum class TMarkSelectable { No, Yes };

// Where the mouse went down and where it is now, for hit tests that take a
// drag into account; both absent for a plain click or hover.
struct TDragPoints
{
    std::optional<QPoint> press;
    std::optional<QPoint> current;
};

struct TRowHit
{
    TTextPosition position;
    bool hit = false;
};

struct TPointHit
{
    TTextPosition position;
    TRow* row = nullptr;
    bool hit = false;
};

struct TVisibleRows
{
    TTextRange range;
    TRow* first = nullptr;
    TRow* last = nullptr;
};

// Portion measuring for the layout. The x passed in is measured from the row's
// left edge (tab stops depend on it) and is advanced by the measured width.
int MeasurePortion(const TPortion& portion, int& x, int index, int count);
// The index (from index on) of the unit under targetX when the units
// [index, index + count) start at x, or -1 after advancing x past them all.
int HitTestPortion(const TPortion& portion, int& x, int targetX, TRounding rounding, int index,
                   int count, const TDragPoints& drag = {});
void PortionMetrics(const TPortion& portion, int& ascent, int& descent);
