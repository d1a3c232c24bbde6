/*
 * Applies and reverts the undoable changes of a path or file-name element. Applying captures the
 * element's present state and then writes the new one; unapplying writes the captured state back,
 * so it is meaningful only after an Apply. The mode switch is written once, in the flag base
 * class, whose Flag and SetFlag hooks let one subclass handle the show mode and the other the
 * store mode.
 */
#include "library/pathoperations.h"

#include "foundation/localization.h"
#include "library/pathelements.h"

namespace {

// Null for an element of another class; the callers then do nothing beyond the base class call.
TCustomPathOrFileNameElement* PathElement(TElement& element)
{
    return dynamic_cast<TCustomPathOrFileNameElement*>(&element);
}

} // namespace

TPathOrFileNameOperation::TPathOrFileNameOperation(TCustomPathOrFileNameElement& element,
                                                   QString value)
    : TElementOperation(element, TBracketMessages::No), m_value(std::move(value))
{
}

void TPathOrFileNameOperation::Apply(TElement& element)
{
    TElementOperation::Apply(element);
    if (auto* path = PathElement(element)) {
        // Must come before the write, which would overwrite it. A redo runs this again and so
        // captures the value afresh.
        m_oldValue = path->Value();
        path->SetValueDirect(m_value);
    }
}

void TPathOrFileNameOperation::Unapply(TElement& element)
{
    TElementOperation::Unapply(element);
    if (auto* path = PathElement(element))
        path->SetValueDirect(m_oldValue);
}

TPathOrFileNameFlagOperation::TPathOrFileNameFlagOperation(TCustomPathOrFileNameElement& element,
                                                           bool absolute)
    : TElementOperation(element, TBracketMessages::No), m_absolute(absolute)
{
}

void TPathOrFileNameFlagOperation::Apply(TElement& element)
{
    TElementOperation::Apply(element);
    if (auto* path = PathElement(element)) {
        // Read through the virtual hook, so the same code saves whichever mode the subclass stands
        // for.
        m_oldAbsolute = Flag(*path);
        SetFlag(*path, m_absolute);
    }
}

void TPathOrFileNameFlagOperation::Unapply(TElement& element)
{
    TElementOperation::Unapply(element);
    if (auto* path = PathElement(element))
        SetFlag(*path, m_oldAbsolute);
}

QString TPathOrFileNameShowOperation::Caption() const
{
    // Chosen by the new mode, not the old one. MakeItems passes the same 2680 and 2682 to the show
    // items of the palette.
    return LoadString(Absolute() ? 2680 : 2682);
}

bool TPathOrFileNameShowOperation::Flag(const TCustomPathOrFileNameElement& element) const
{
    return element.ShowsAbsolute();
}

void TPathOrFileNameShowOperation::SetFlag(TCustomPathOrFileNameElement& element,
                                           bool absolute) const
{
    element.SetShowAbsoluteDirect(absolute);
}

QString TPathOrFileNameStoreOperation::Caption() const
{
    return LoadString(Absolute() ? 2684 : 2686);
}

bool TPathOrFileNameStoreOperation::Flag(const TCustomPathOrFileNameElement& element) const
{
    return element.StoresAbsolute();
}

void TPathOrFileNameStoreOperation::SetFlag(TCustomPathOrFileNameElement& element,
                                            bool absolute) const
{
    element.SetStoreAbsoluteDirect(absolute);
}
