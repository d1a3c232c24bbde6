#include "elements/visualelement.h"

#include "elements/schemefiler.h"
#include "elements/unaccepted.h"
#include "markup/knot.h"

#include <memory>

const TElementClass& TVisualElement::Class()
{
    static const TElementClass elementClass(QStringLiteral("TVisualElement"), &TElement::Class(),
                                            nullptr);
    return elementClass;
}

void TVisualElement::SetDisabled(bool disabled)
{
    if (m_disabled == disabled)
        return;
    m_disabled = disabled;
    RefreshState();
}

void TVisualElement::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TElement::LoadFrom(loader, knot);
    if (CanBeDisabled())
        m_disabled = knot.ReadBool(u"Disabled", false);
    if (HasFreePosition() && !(loader.Options() & foNoPositions))
        m_position = QPoint(knot.ReadInteger(u"Left", 0), knot.ReadInteger(u"Top", 0));
}

void TVisualElement::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TElement::SaveTo(saver, knot);
    if (CanBeDisabled() && m_disabled)
        knot.WriteBool(QStringLiteral("Disabled"), true);
    if (HasFreePosition() && !(saver.Options() & foNoPositions)) {
        knot.WriteInteger(QStringLiteral("Left"), m_position.x());
        knot.WriteInteger(QStringLiteral("Top"), m_position.y());
    }
}

void TVisualElement::MapClassName(TKnot&, QString&) {}

const TElementClass& TVisualElement::FallbackClass() const
{
    return TElement_Unaccepted::Class();
}

TElement* TVisualElement::CreateChildFromKnot(TSchemeLoader& loader, TKnot& knot,
                                              TElement* before, const TElementClasses& classes)
{
    QString name = knot.Name();
    MapClassName(knot, name);
    const TElementClass* chosen = &FallbackClass();
    for (const TElementClass* elementClass : classes) {
        if (elementClass->StorageName() == name) {
            chosen = elementClass;
            break;
        }
    }
    std::unique_ptr<TElement> child(chosen->Create(Scheme()));
    child->MoveTo(this, before);
    child->LoadFrom(loader, knot); // on failure the unique_ptr destroys the child
    return child.release();
}

bool TVisualElement::ShouldSaveChild(const TSchemeSaver& saver, const TElement* child) const
{
    const auto* visual = dynamic_cast<const TVisualElement*>(child);
    if ((saver.Options() & foSkipDisabled) && visual && visual->IsDisabled())
        return false;
    if ((saver.Options() & foSkipMarked) && (child->Options() & eoSkippable))
        return false;
    if ((saver.Options() & foSkipMarked2) && (child->Options() & eoSkippable2))
        return false;
    return true;
}

void TVisualElement::SaveChildToKnot(TSchemeSaver& saver, TElement& child, TKnot& knot)
{
    if (!ShouldSaveChild(saver, &child))
        return;
    if ((saver.Options() & foSaveSpecially) && child.SaveSpecially(saver, knot))
        return;
    child.SaveTo(saver, *knot.AddKnot(child.ElementClass().StorageName()));
}
