#pragma once

#include "elements/elementclass.h"
#include "elements/visualelement.h"

// A root for a document of any kind: a child knot of a known class (see
// SetKnownClasses) becomes a real element, every other one a placeholder that
// keeps its markup. Loading a document with it shows whether the document
// survives a load and save unchanged, whatever its kind.
class TGenericRoot : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TGenericRoot(TScheme* scheme) : TVisualElement(scheme) {}

    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;

    // The children one below the other, as wide as the sheet allows.
    void Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged) override;
    void PaintBackground(TSheetCanvas& canvas, TPaintFlags flags) override;
    // A child that grew or shrank moves the ones below it.
    void ChildBoundsChanged(TVisualElement* child, const QRect& oldRect, int oldDescent) override;
    // The known classes: what the root holds, a text delegating to it takes.
    void CollectInsertableClasses(TElementClasses& classes) override;
    // A child gets the root's width less the root's padding.
    void GetMaxSize(const TVisualElement* child, QSize& size) const override;

    static constexpr int kGap = 6;

    // The classes every generic root of the process makes real elements of; none
    // until the program sets them, once at start-up, before any document is read.
    static void SetKnownClasses(TElementClasses classes);
    static const TElementClasses& KnownClasses();

private:
    // The children one below the other, and the root's size around them.
    void StackChildren(bool& changed, bool& widthChanged, bool& heightChanged);

    bool m_arranging = false;
};
