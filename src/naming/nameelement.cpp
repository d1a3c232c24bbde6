/*
 * Registers a name that has no field on the sheet as an item in the namespace found for the
 * element. The search runs when the element is placed or, for a loaded one, after its record is
 * read, and makes the element a client of that namespace's reference router. A change of namespace
 * or of the registered flag then runs one update that makes or drops the item.
 */
#include "naming/nameelement.h"

#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "naming/namespace.h"

// --- TNameElement ----------------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TNameElement, TElement)

TNameElement::TNameElement(TScheme* scheme) : TElement(scheme)
{
}

TNameElement::~TNameElement()
{
    // Set first, so that SetNamespace does not call the virtual ItemRemoved from the destructor
    // and no new item is made.
    m_closing = true;
    SetNamespace(nullptr);
}

TNamespace* TNameElement::FindNamespace() const
{
    return FindNamespaceFor(this);
}

void TNameElement::SetRegistered(bool registered)
{
    if (registered == m_registered)
        return;
    m_registered = registered;
    UpdateRegistration();
    RegistrationChanged();
}

void TNameElement::NameChanged()
{
    if (m_item)
        m_namespace->NotifyNameChanged(m_item.get());
}

void TNameElement::SetNamespace(TNamespace* nameSpace)
{
    if (nameSpace == m_namespace)
        return;
    if (m_namespace) {
        // The item goes while m_namespace still points to the namespace that holds it.
        m_item.reset();
        if (!m_closing)
            ItemRemoved();
        m_namespace->ReferenceRouter().RemoveClient(this);
    }
    m_namespace = nameSpace;
    if (m_namespace)
        m_namespace->ReferenceRouter().AddClient(this);
    UpdateRegistration();
}

void TNameElement::NamespaceGone()
{
    // Here the namespace itself ends the tie, so neither its router nor ItemRemoved is called.
    m_namespace = nullptr;
    m_item.reset();
}

void TNameElement::UpdateRegistration()
{
    const bool wanted = !m_closing && m_namespace && m_registered;
    if (wanted == bool(m_item))
        return;
    if (wanted) {
        m_item = MakeOwnItem<TNameElementNamespaceItem>(m_namespace, *this);
        ItemCreated();
    } else {
        m_item.reset();
        ItemRemoved();
    }
}

void TNameElement::Placed()
{
    TElement::Placed();
    if (!(Scheme() && Scheme()->IsLoading()))
        SetNamespace(FindNamespace());
}

void TNameElement::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TElement::LoadFrom(loader, knot);
    loader.RegisterAfterLoad(
        &knot,
        [](TElement* element, TSchemeLoader&, TKnot*) {
            auto* self = static_cast<TNameElement*>(element);
            self->SetNamespace(self->FindNamespace());
        },
        this);
}

void TNameElement::IDChanged(TElementId oldId)
{
    TElement::IDChanged(oldId);
    if (m_item)
        m_namespace->NotifyKeyChanged(m_item.get(), m_item->Key());
}
