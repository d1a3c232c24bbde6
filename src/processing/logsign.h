#pragma once

#include "elements/visualelement.h"

class TImageList;

// The small picture before a message in a document's log: a 9 pixel sign of the
// message's level, stored as the integer attribute "Kind". Hints show the hint
// sign; warnings, missing and invalid values the warning sign; errors the error
// sign; information and unknown levels nothing.
class TElement_Sign final : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Sign(TScheme* scheme);

    int Kind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    // The picture of the log images shown for a level; -1 for none.
    static int ImageIndexOf(int kind);

    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;
    void PaintBackground(TSheetCanvas& canvas, TPaintFlags flags) override;
    int CursorAt(QPoint point) const override;

private:
    int m_kind = 0;
};

// The hint, warning and error signs of the log, 9 pixels square; made on first
// use, for the main thread.
const TImageList& LogImages();
