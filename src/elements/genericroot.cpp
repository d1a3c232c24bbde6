/*
 * Loads, saves and lays out a root whose visible children stand in one column. Loading makes the
 * children from the knots with a class list shared by the whole process, and saving writes them
 * back except for parts. Rearrange and a child's change of size both end in StackChildren, which
 * places the children first and then sizes the root around them. While that runs, m_arranging
 * keeps the children's own notifications from starting it again.
 */
#include "elements/genericroot.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

#include "elements/schemefiler.h"
#include "elements/sheet.h"
#include "markup/knot.h"
#include "render/sheetcanvas.h"

namespace {

TElementClasses& KnownClassList()
{
    // Built at the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static TElementClasses classes;
    return classes;
}

} // namespace

void TGenericRoot::SetKnownClasses(TElementClasses classes)
{
    KnownClassList() = std::move(classes);
}

const TElementClasses& TGenericRoot::KnownClasses()
{
    return KnownClassList();
}

TESSEL_CONCRETE_ELEMENT_CLASS(TGenericRoot, TVisualElement)

void TGenericRoot::CollectInsertableClasses(TElementClasses& classes)
{
    // Appends to what the caller has collected so far; classes already in the list are not
    // filtered out.
    classes.insert(classes.end(), KnownClasses().begin(), KnownClasses().end());
}

void TGenericRoot::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TVisualElement::LoadFrom(loader, knot);
    for (TKnot* child = knot.FirstKnot(); child; child = child->NextKnot()) {
        TElement* element = CreateChildFromKnot(loader, *child, nullptr, KnownClasses());
        // The cast gives null both for no element and for one that is not visual, so neither gets
        // a visual parent.
        if (auto* visual = dynamic_cast<TVisualElement*>(element))
            visual->SetVisualParent(this);
    }
}

void TGenericRoot::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TVisualElement::SaveTo(saver, knot);
    // Walks the nodes and not the visual children, so elements that are not visual are saved too.
    for (TNode* node = FirstChild(); node; node = node->NextSibling())
        if (auto* child = dynamic_cast<TElement*>(node); child && !child->IsPart())
            SaveChildToKnot(saver, *child, knot);
}

void TGenericRoot::ChildBoundsChanged(TVisualElement* child, const QRect& oldRect, int oldDescent)
{
    TVisualElement::ChildBoundsChanged(child, oldRect, oldDescent);
    // A child that only moved needs no new stacking, and the messages sign is not part of the
    // column.
    if (m_arranging || child == MessagesSign() || child->BoundsRect().size() == oldRect.size())
        return;
    const QScopedValueRollback arranging(m_arranging, true);
    // Nobody here asks for these answers; they exist because StackChildren reports through them.
    bool changed = false, widthChanged = false, heightChanged = false;
    StackChildren(changed, widthChanged, heightChanged);
}

void TGenericRoot::Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged)
{
    // Children arranging and being placed tell this element; it stacks them
    // once at the end.
    const QScopedValueRollback arranging(m_arranging, true);
    // Must come before the stacking, which reads the heights and widths the children have by then.
    TVisualElement::Rearrange(force, changed, widthChanged, heightChanged);
    StackChildren(changed, widthChanged, heightChanged);
}

void TGenericRoot::StackChildren(bool& changed, bool& widthChanged, bool& heightChanged)
{
    QMargins padding;
    if (Sheet() && Sheet()->Canvas())
        padding = Sheet()->Canvas()->ElementPadding(steContainer);
    int top = padding.top();
    int width = 0;
    for (TVisualElement* child = FirstVisualChild(); child; child = child->NextVisualSibling()) {
        if (!child->IsVisible() || child == MessagesSign())
            continue;
        if (child->SetBounds(padding.left(), top, child->Descent(), child->Height(),
                             child->Width()))
            changed = true;
        // With a top padding of 4 and children 20 and 30 high, they start at 4 and 30 and top ends
        // at 66. Less the last gap of 6 and with a bottom padding of 4, the root becomes 64 high.
        top += child->Height() + kGap;
        width = std::max(width, padding.left() + child->Width() + padding.right());
    }
    QSize limit;
    // Asks for the root's own limit, so no padding comes off. With a limit of 800 and the root at
    // 10, the width is at least 790; wider children still win, and without a limit they alone
    // decide.
    TVisualElement::GetMaxSize(this, limit);
    if (limit.width() < TSheet::kUnlimited)
        width = std::max(width, limit.width() - Left());
    const int height = top - (FirstVisualChild() ? kGap : 0) + padding.bottom();
    if (SetBounds(Left(), Top(), Descent(), height, width))
        changed = widthChanged = heightChanged = true;
}

void TGenericRoot::GetMaxSize(const TVisualElement* child, QSize& size) const
{
    TVisualElement::GetMaxSize(child, size);
    // An unlimited width must stay untouched: with the padding taken off it would fall below
    // kUnlimited and pass for a real limit.
    if (child == this || !Sheet() || !Sheet()->Canvas() || size.width() >= TSheet::kUnlimited)
        return;
    const QMargins padding = Sheet()->Canvas()->ElementPadding(steContainer);
    // A limit of 800, a root at 10 and paddings of 5 on both sides leave a child 780.
    size.setWidth(size.width() - Left() - padding.left() - padding.right());
}

void TGenericRoot::PaintBackground(TSheetCanvas& canvas, TPaintFlags)
{
    canvas.DrawThemeFrame(steContainer, ClientRect());
}
