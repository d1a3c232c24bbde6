#pragma once

#include "elements/element.h"

#include <QPoint>

// The base of elements shown on the sheet. For now it carries what visual
// elements add to loading and saving (the disabled state and a free position)
// and the container side of free elements: making children from knots by their
// stored names and writing children back. Layout, painting and input follow
// with the sheet.
class TVisualElement : public TElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TVisualElement(TScheme* scheme) : TElement(scheme) {}

    bool IsDisabled() const { return m_disabled; }
    void SetDisabled(bool disabled);
    QPoint Position() const { return m_position; }
    void SetPosition(QPoint position) { m_position = position; }

    virtual bool CanBeDisabled() const { return false; }
    virtual bool HasFreePosition() const { return false; }
    bool IsCheckable() const override { return !m_disabled; }

    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;

    // Legacy stored names would be mapped here; there are none to map.
    virtual void MapClassName(TKnot& knot, QString& name);
    // The class of children whose stored name no accepted class has.
    virtual const TElementClass& FallbackClass() const;
    // Creates the child the knot describes, in front of before, and loads it.
    // When loading throws, the child is destroyed and the error passes on.
    TElement* CreateChildFromKnot(TSchemeLoader& loader, TKnot& knot, TElement* before,
                                  const TElementClasses& classes);
    virtual bool ShouldSaveChild(const TSchemeSaver& saver, const TElement* child) const;
    // Appends a knot named by the child's stored name and saves the child into it.
    void SaveChildToKnot(TSchemeSaver& saver, TElement& child, TKnot& knot);

private:
    bool m_disabled = false;
    QPoint m_position;
};
