#include "textdoc/pageelements.h"

#include "processing/processingclasses.h"
#include "processing/substitution.h"

#include <algorithm>

namespace {

// Content that embeds elements, with link words and the art font.
constexpr TTextorBehaviour kRichTextBehaviour = tbContent | tbLinkWords | tbArtFont;
constexpr TTextorBehaviour kPagePartContentBehaviour = tbStretchWidth | tbMinHeight120;

TElementClasses& MutableRichTextClasses()
{
    static TElementClasses classes;
    return classes;
}

} // namespace

const TElementClasses& RichTextClasses()
{
    return MutableRichTextClasses();
}

void AddRichTextClasses(const TElementClasses& classes)
{
    TElementClasses& all = MutableRichTextClasses();
    for (const TElementClass* elementClass : classes)
        if (std::find(all.begin(), all.end(), elementClass) == all.end())
            all.push_back(elementClass);
}

// --- TRichTextContainer ---------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TRichTextContainer, TTitledTextContainer)

TRichTextContainer::TRichTextContainer(TScheme* scheme) : TTitledTextContainer(scheme)
{
    SetCharOptions(tcoAnyText);
    SetBehaviour(Behaviour() | kRichTextBehaviour);
}

void TRichTextContainer::CollectInsertableClasses(TElementClasses& classes)
{
    const TElementClasses& rich = RichTextClasses();
    classes.insert(classes.end(), rich.begin(), rich.end());
    const TElementClasses& inline_ = TextContentInlineClasses();
    classes.insert(classes.end(), inline_.begin(), inline_.end());
}

bool TRichTextContainer::HandleMessage(TNodeMessage msg, TNotifyParam param1, TNotifyParam param2)
{
    if (msg == kSubstitutionTargetQuery) {
        const auto* target = reinterpret_cast<const TElement*>(param1);
        if (dynamic_cast<const TElement_PagePart*>(target))
            return true;
    }
    return TTitledTextContainer::HandleMessage(msg, param1, param2);
}

// --- TPagePartContent -----------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TPagePartContent, TRichTextContainer)

TPagePartContent::TPagePartContent(TScheme* scheme) : TRichTextContainer(scheme)
{
    SetBehaviour(Behaviour() | kPagePartContentBehaviour);
}

// --- TElement_PagePart ----------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_PagePart, TNamedElementWithContent)

TElement_PagePart::TElement_PagePart(TScheme* scheme)
    : TNamedElementWithContent(scheme, TPagePartContent::Class())
{
    CreateDescription();
    CreateExpandButton(true);
}

void TElement_PagePart::CollectReferences(TTitledNameField&, std::vector<TReference*>& list) const
{
    if (TVisualElement* content = ContentContainer())
        content->ForEach([&list](TNode* node) {
            if (auto* substitution = dynamic_cast<TElement_Substitution*>(node))
                list.push_back(&substitution->Reference());
        });
}
