#pragma once

#include "textor/textattributes.h"

#include <QString>

#include <optional>
#include <vector>

// The advances of the segments of a text run (TTextMeasurer) added up from its
// start, for attributes that measure by segments. The width of a stretch that
// starts on a segment is then a subtraction and at most one lookup of its
// last, partial segment, exactly what TextWidth answers. A long text portion
// keeps its sums for the line layout and brings them up to date with each
// edit, which measures only the segments around the edit: a keystroke in a
// long run costs the words it touches, not the run. The text itself is not
// kept; every call is given the run's current text.
class TRunSums
{
public:
    TRunSums(const TTextAttributesRef& attributes, const QString& text);

    const TTextAttributesRef& Attributes() const { return m_attributes; }
    // False when the attributes do not measure by segments: there are no sums.
    bool IsUsable() const { return !m_starts.empty(); }

    // The width of [index, index + count) of text, unless index lies inside a
    // segment.
    std::optional<int> Width(const QString& text, int index, int count) const;
    // The same in two steps, for many stretches from one index: the segment
    // that starts at index (-1 when index lies inside one), then the width of
    // count units from that segment's start.
    int SegmentStartingAt(int index) const;
    std::optional<int> WidthFrom(const QString& text, int segment, int count) const;
    // text is the run after removed units at index gave way to inserted ones.
    void Update(const QString& text, int index, int removed, int inserted);

private:
    TTextAttributesRef m_attributes;
    // Where each segment starts, then the run's end; and the sums before them.
    std::vector<int> m_starts;
    std::vector<qint64> m_sums;
};
