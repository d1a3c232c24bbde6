#include "elements/genericroot.h"

#include "elements/schemefiler.h"
#include "markup/knot.h"

const TElementClass& TGenericRoot::Class()
{
    static const TElementClass elementClass(QStringLiteral("TGenericRoot"), &TVisualElement::Class(),
                                            &CreateElementOf<TGenericRoot>);
    return elementClass;
}

void TGenericRoot::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TVisualElement::LoadFrom(loader, knot);
    for (TKnot* child = knot.FirstKnot(); child; child = child->NextKnot())
        CreateChildFromKnot(loader, *child, nullptr, {});
}

void TGenericRoot::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TVisualElement::SaveTo(saver, knot);
    for (TNode* node = FirstChild(); node; node = node->NextSibling())
        if (auto* child = dynamic_cast<TElement*>(node); child && !child->IsPart())
            SaveChildToKnot(saver, *child, knot);
}
