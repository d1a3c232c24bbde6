#pragma once

#include "naming/referenceelement.h"

// Sent to the container of a substitution with param1 the element a name
// stands for; a container that answers true lets the substitution name it.
constexpr TNodeMessage kSubstitutionTargetQuery = 200;

// An inline reference inside any text, replaced in processing by the value of
// the element it names: a text element or an inside value, of this document
// or of a connected one. Containers may allow more through message 200.
class TElement_Substitution final : public TReferenceElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Substitution(TScheme* scheme);

    bool AcceptsItem(TNamespaceItem* item) const override;
    void GetHint(QString& text) const override;
};
