/*
 * Makes a document root that owns one namespace and lets references below it point at whatever
 * item they ask about. The namespace is kept out of what is saved and is the last thing to go.
 */
#include "naming/namespaceroot.h"

#include "library/libraryclasses.h"
#include "naming/referenceelement.h"

TESSEL_CONCRETE_ELEMENT_CLASS(TNamespaceRoot, TGenericRoot)

TNamespaceRoot::TNamespaceRoot(TScheme* scheme)
    : TGenericRoot(scheme), m_namespace(CreatePart<TNamespace>(this))
{
}

TNamespaceRoot::~TNamespaceRoot()
{
    // The free elements go before the namespace, so that their names leave it
    // in order rather than all at once when it goes.
    for (TNode* child = LastChild(); child;) {
        // Read before the delete, because child's own links go with it.
        TNode* previous = child->PrevSibling();
        if (child != m_namespace)
            delete child;
        child = previous;
    }
}

bool TNamespaceRoot::ShouldSavePart(const TSchemeSaver& saver, const TElement* part) const
{
    return part != m_namespace && TGenericRoot::ShouldSavePart(saver, part);
}

bool TNamespaceRoot::HandleMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2)
{
    // param2 carries the address of the asking reference's bool. The item in param1 is not looked
    // at, so none is refused.
    if (msg == emAcceptsItem) {
        *reinterpret_cast<bool*>(param2) = true;
        return true;
    }
    return TGenericRoot::HandleMessage(msg, param1, param2);
}

const TElementClasses& NamingDocumentElementClasses()
{
    static const TElementClasses classes = [] {
        TElementClasses all = DocumentElementClasses();
        all.push_back(&TReferenceElement::Class());
        return all;
    }();
    return classes;
}
