#pragma once

#include "elements/genericroot.h"
#include "naming/namespace.h"

// A generic document root that gives the elements below it one namespace, in
// which every item may be referred to. It lets documents of any kind resolve
// their names until the document kinds bring roots of their own. The
// namespace is a part of the root and is not stored.
class TNamespaceRoot : public TGenericRoot, public IGeneralElementsOwner
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TNamespaceRoot(TScheme* scheme);
    ~TNamespaceRoot() override;

    TNamespace* GeneralNamespace() override { return m_namespace; }
    // The namespace holds nothing to keep, in files or in undo records.
    bool ShouldSavePart(const TSchemeSaver& saver, const TElement* part) const override;

protected:
    bool HandleMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2) override;

private:
    TNamespace* m_namespace;
};

// The element classes a document may hold, with the name fields, references
// and named elements of the naming layer.
const TElementClasses& NamingDocumentElementClasses();
