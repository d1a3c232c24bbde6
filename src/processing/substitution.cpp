/*
 * Decides which names a substitution may stand for: text elements and inside values at once,
 * anything else if the container agrees.
 */
#include "processing/substitution.h"

#include "foundation/localization.h"
#include "naming/namespaceitem.h"
#include "processing/insidevalues.h"
#include "processing/textelement.h"

namespace {

constexpr int kSubstitutionHint = 4521;

} // namespace

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Substitution, TReferenceElement)

TElement_Substitution::TElement_Substitution(TScheme* scheme) : TReferenceElement(scheme)
{
}

bool TElement_Substitution::AcceptsItem(TNamespaceItem* item) const
{
    const TElement* target = item ? item->Target() : nullptr;
    if (dynamic_cast<const TInsideValueElement*>(target) ||
        dynamic_cast<const TTextElement*>(target))
        return true;
    // An item without a target is refused, and so is another kind of target when there is no
    // parent to ask.
    return target && Parent() &&
           Parent()->SendMessage(kSubstitutionTargetQuery, reinterpret_cast<TNotifyParam>(target));
}

void TElement_Substitution::GetHint(QString& text) const
{
    text = LoadString(kSubstitutionHint);
}
