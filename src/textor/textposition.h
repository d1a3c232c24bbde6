#pragma once

#include <QtGlobal>

#include <compare>

class TParagraph;
class TPortion;

// A place in a textor's text: before the character at offset of portion, or at
// the end of paragraph when portion is nullptr. Positions hold plain pointers,
// so any edit that destroys or splits a portion may leave them stale; keep the
// numeric TTextIndex across edits instead.
struct TTextPosition
{
    TParagraph* paragraph = nullptr;
    TPortion* portion = nullptr;
    int offset = 0;

    // An offset at (or beyond) its portion's end moves on to the next portion,
    // and past the last one to the paragraph end.
    TTextPosition Normalized() const;
    bool IsParagraphEnd() const { return portion == nullptr; }

    friend bool operator==(const TTextPosition&, const TTextPosition&) = default;
};

// Orders by paragraph, then portion, then offset. Both positions must belong to
// the same textor; the cost grows with the distance between them.
bool PositionBefore(const TTextPosition& a, const TTextPosition& b);

struct TTextRange
{
    TTextPosition start;
    TTextPosition finish;

    bool IsEmpty() const { return start == finish; }
    friend bool operator==(const TTextRange&, const TTextRange&) = default;
};

// The numeric form of a position: paragraph number and character offset within
// the paragraph (an embedded element counts one), both from 0.
struct TTextIndex
{
    int paragraph = 0;
    int offset = 0;

    friend auto operator<=>(const TTextIndex&, const TTextIndex&) = default;
};

struct TTextIndexRange
{
    TTextIndex start;
    TTextIndex finish;

    friend bool operator==(const TTextIndexRange&, const TTextIndexRange&) = default;
};
