/*
 * Lays out, paints, collapses and saves elements that consist of a title and, for some, a content
 * below it. Arrange is the centre: it has BuildTitle fill the title, measures it, lays it out,
 * applies the minimum size and sets the bounds. Changes of size, visibility or line height in the
 * children lead back to Arrange, and m_arranging keeps those it causes itself from starting it
 * again. The expand button decides whether the content enters the title and which children may
 * show. Collapsing therefore works by building the title again and asking the children about their
 * visibility afterwards.
 */
#include "library/titledelement.h"

#include "elements/elementclass.h"
#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "elements/sheet.h"
#include "library/expandbutton.h"
#include "library/titledpalette.h"
#include "library/titledtextcontainer.h"
#include "markup/knot.h"
#include "render/classimages.h"
#include "render/sheetcanvas.h"

#include <QFontMetrics>
#include <QScopedValueRollback>

#include <algorithm>
#include <limits>

// --- TCustomTitledElement ----------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomTitledElement, TCustomDescribedElement)

TCustomTitledElement::TCustomTitledElement(TScheme* scheme) : TCustomDescribedElement(scheme)
{
}

// With no minimum of its own, an element is as large as its title needs.
void TCustomTitledElement::MinimumSize(int& width, int& height) const
{
    width = 0;
    height = 0;
}

bool TCustomTitledElement::InsetsThemeElement(TSheetThemeElement&) const
{
    return false;
}

// The margins stay zero off the sheet, without a canvas, or when InsetsThemeElement returns false,
// in which case it need not set the element.
void TCustomTitledElement::GetInsets(QMargins& insets) const
{
    insets = QMargins();
    TSheetThemeElement element;
    if (Sheet() && Sheet()->Canvas() && InsetsThemeElement(element))
        insets = Sheet()->Canvas()->ElementPadding(element);
}

// Measuring needs a canvas, and a hidden or loading element would be laid out for nothing.
// VisibleChanged arranges again when the element shows, so callers may call Arrange freely.
bool TCustomTitledElement::CanArrange() const
{
    return Sheet() && Sheet()->Canvas() && IsVisible() && !m_arranging && !IsDestroying() &&
           !(Scheme() && Scheme()->IsLoading());
}

void TCustomTitledElement::Arrange()
{
    if (!CanArrange())
        return;
    // Moving the parts and setting the bounds can notify this element, which would call Arrange
    // again. The flag makes CanArrange refuse until the scope ends, and the rollback restores it
    // on every way out.
    const QScopedValueRollback arranging(m_arranging, true);
    TSheetCanvas& canvas = *Sheet()->Canvas();

    // Comes first because it also settles which parts are visible, and the loop below skips hidden
    // ones.
    RebuildTitle();
    // Parts shown for the first time have not measured themselves yet.
    for (int i = 0; i < m_title.Count(); ++i) {
        TVisualElement* element = m_title.Item(i).element;
        if (!element || !element->IsVisible())
            continue;
        const auto* text = dynamic_cast<const TTextorElement*>(element);
        // A text is measured if its layout is held back, another part if its bounds are still
        // empty. The change flags are dropped, as the whole title is measured next anyway.
        if ((text && text->IsLayoutHeld()) || (!text && element->BoundsRect().isEmpty())) {
            bool changed = false, widthChanged = false, heightChanged = false;
            element->Rearrange(false, changed, widthChanged, heightChanged);
        }
    }

    m_title.Measure(canvas, true);
    QMargins insets;
    GetInsets(insets);
    const QSize natural = m_title.LayOut(insets);
    int minWidth = 0;
    int minHeight = 0;
    MinimumSize(minWidth, minHeight);
    // The larger value wins in each direction: a natural 120 x 40 with a minimum of 150 x 30 gives
    // 150 x 40.
    const int width = std::max(natural.width(), minWidth);
    const int height = std::max(natural.height(), minHeight);
    TVisualElement* content = ContentContainer();
    const bool contentInTitle = content && m_title.Contains(content);
    // Spare height goes to the content: with a natural height of 40 and a final one of 100 it is
    // handed 60. When collapsed, the content is not in the title and no spare height is passed.
    m_title.Place(insets, width, contentInTitle ? height - natural.height() : 0, content);
    // The descent and the height come before the width in this call; the position stays as it was.
    SetBounds(Left(), Top(), ComputeDescent(canvas, insets), height, width);
    Invalidate();
}

void TCustomTitledElement::RebuildTitle()
{
    // BuildTitle adds to the writer, so the old items have to go first.
    m_title.Clear();
    BuildTitle(m_title);
    // Which parts show may depend on the title (a collapsed element shows
    // only its title).
    for (TVisualElement* child = FirstVisualChild(); child; child = child->NextVisualSibling())
        child->UpdateVisible();
}

// The distance from the baseline to the element's bottom. It is at least the descent of the value
// font plus the bottom inset; a text on the last title line can only increase it.
int TCustomTitledElement::ComputeDescent(TSheetCanvas& canvas, const QMargins& insets) const
{
    int descent = QFontMetrics(canvas.Font(TCanvasFont::Value)).descent() + insets.bottom();
    // The baseline child: the first text on the last line of the title, which
    // the element's bottom follows.
    if (!m_title.Lines().empty()) {
        const TTitleLine& last = m_title.Lines().back();
        // The last index is part of the line. Only the first text counts, hence the break after
        // it.
        for (int i = last.first; i <= last.last; ++i) {
            const TTitleItem& item = m_title.Item(i);
            if (!dynamic_cast<const TTextorElement*>(item.element))
                continue;
            // The item's margin may be negative, so its size is what is combined with the inset.
            const int margin = CombineMargins(insets.bottom(), std::abs(item.margins.bottom()));
            descent = std::max(descent, item.element->Descent() + margin);
            break;
        }
    }
    return descent;
}

void TCustomTitledElement::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TCustomDescribedElement::LoadFrom(loader, knot);
    // Has no effect while the scheme itself is loading, since CanArrange refuses then.
    Arrange();
}

bool TCustomTitledElement::PartMessage(TElement* part, TNodeMessage msg, TNotifyParam param1,
                                       TNotifyParam param2)
{
    // Only parts placed in the title affect the layout. The message goes on to the base class in
    // any case.
    if (msg == emLineHeightChanged && !m_arranging)
        if (auto* visual = dynamic_cast<TVisualElement*>(part); visual && m_title.Contains(visual))
            Arrange();
    return TCustomDescribedElement::PartMessage(part, msg, param1, param2);
}

void TCustomTitledElement::Rearrange(bool force, bool& changed, bool& widthChanged,
                                     bool& heightChanged)
{
    // Kept from before the base call, so that the comparison at the end covers all changes made
    // here.
    const QSize oldSize = BoundsRect().size();
    {
        // The parts' own arranging reports their sizes; the title takes them
        // all in once, below.
        const QScopedValueRollback arranging(m_arranging, true);
        TCustomDescribedElement::Rearrange(force, changed, widthChanged, heightChanged);
    }
    // Has to stand outside the scope above, where CanArrange would refuse.
    Arrange();
    // The flags are only raised, never cleared, so what the base class reported survives. Growing
    // from 100 x 20 to 100 x 35 sets changed and heightChanged but leaves widthChanged alone.
    if (BoundsRect().size() != oldSize) {
        changed = true;
        widthChanged = widthChanged || Width() != oldSize.width();
        heightChanged = heightChanged || Height() != oldSize.height();
    }
}

void TCustomTitledElement::ChildBoundsChanged(TVisualElement* child, const QRect& oldRect,
                                              int oldDescent)
{
    TCustomDescribedElement::ChildBoundsChanged(child, oldRect, oldDescent);
    if (m_arranging || child == MessagesSign())
        return;
    // A container tells its wanted size itself once it knows it.
    if (auto* container = dynamic_cast<TTitledTextContainer*>(child);
        container && container->IsMeasuring())
        return;
    // A child that merely moved does not alter the layout; only a new size or descent does.
    if (child->BoundsRect().size() == oldRect.size() && child->Descent() == oldDescent)
        return;
    Arrange();
}

void TCustomTitledElement::ChildVisibleChanged(TVisualElement* child)
{
    TCustomDescribedElement::ChildVisibleChanged(child);
    if (child != MessagesSign())
        Arrange();
}

void TCustomTitledElement::VisibleChanged()
{
    TCustomDescribedElement::VisibleChanged();
    // Catches up on changes that Arrange refused while the element was hidden.
    if (IsVisible())
        Arrange();
}

void TCustomTitledElement::GetMaxSize(const TVisualElement* child, QSize& size) const
{
    TCustomDescribedElement::GetMaxSize(child, size);
    // An unlimited width stays unlimited; subtracting from it would turn it into an ordinary
    // limit.
    if (child == this || size.width() >= TSheet::kUnlimited || !Sheet() || !Sheet()->Canvas())
        return;
    QMargins insets;
    GetInsets(insets);
    const QMargins margins = OuterMargins(*child, *Sheet()->Canvas());
    // Each side combines the inset with the child's own margin. If both sides come to 6, a width
    // of 200 leaves 188; the result never drops below 0.
    const int room = CombineMargins(insets.left(), std::abs(margins.left())) +
                     CombineMargins(insets.right(), std::abs(margins.right()));
    size.setWidth(std::max(0, size.width() - room));
}

void TCustomTitledElement::PaintBackground(TSheetCanvas& canvas, TPaintFlags)
{
    // The frame goes first so that captions and pictures lie on top of it. Their positions come
    // from the last Arrange.
    PaintFrame(canvas, ClientRect());
    for (int i = 0; i < m_title.Count(); ++i) {
        const TTitleItem& item = m_title.Item(i);
        switch (item.kind) {
        case TTitleItemKind::Caption:
            canvas.TextOutCaption(item.position.x(), item.position.y(), item.text);
            break;
        case TTitleItemKind::CharImage:
        case TTitleItemKind::SmallImage:
        case TTitleItemKind::LargeImage:
            TitleItemImages(item.kind).Draw(canvas, item.position.x(), item.position.y(),
                                            item.value);
            break;
        case TTitleItemKind::Separator:
            canvas.DrawThemeFrame(steLine,
                                  QRect(item.position, QSize(item.placedWidth, item.height)));
            break;
        default:
            break; // parts paint themselves
        }
    }
}

// --- TTitledElement --------------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TTitledElement, TCustomTitledElement)

TTitledElement::TTitledElement(TScheme* scheme) : TCustomTitledElement(scheme)
{
}

void TTitledElement::CreateExpandButton(bool initiallyExpanded)
{
    // A second call changes nothing, and its initiallyExpanded is ignored.
    if (m_expandButton)
        return;
    auto* first = dynamic_cast<TElement*>(FirstChild());
    m_expandButton = CreatePart<TExpandButton>(
        this, first, initiallyExpanded ? TExpandStart::Expanded : TExpandStart::Collapsed);
    m_expandButton->SetVisualParent(this, FirstVisualChild());
}

bool TTitledElement::IsExpanded() const
{
    // An element without a button cannot be collapsed and counts as expanded.
    return !m_expandButton || m_expandButton->IsExpanded();
}

void TTitledElement::SetExpanded(bool expanded)
{
    if (m_expandButton)
        m_expandButton->SetExpanded(expanded);
}

void TTitledElement::ToggleExpandedUndoable()
{
    if (m_expandButton)
        m_expandButton->Press();
}

void TTitledElement::ExpandedChanged()
{
    if (IsArranging())
        return;
    // Off the sheet no arranging happens, but which parts show changes all
    // the same: the title is built again to tell.
    if (!Sheet() || !IsVisible()) {
        RebuildTitle();
        return;
    }
    ButtonClicked(m_expandButton);
}

bool TTitledElement::PartMessage(TElement* part, TNodeMessage msg, TNotifyParam param1,
                                 TNotifyParam param2)
{
    // A null part is ruled out first, because it would equal the button of an element that has
    // none.
    if (part && part == m_expandButton && msg == emExpandedChanged)
        ExpandedChanged();
    return TCustomTitledElement::PartMessage(part, msg, param1, param2);
}

void TTitledElement::SetUserSize(int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == m_userWidth && height == m_userHeight)
        return;
    m_userWidth = width;
    m_userHeight = height;
    // A collapsed element only remembers the size: MinimumSize ignores it until the element is
    // expanded.
    if (IsExpanded())
        Arrange();
}

// The first matching bit wins, so an element with both the command and the technical bit gets the
// command frame.
TSheetThemeElement TTitledElement::FrameElement() const
{
    if (FrameBits() & tfbCommand)
        return steElementCommand;
    if (FrameBits() & tfbTechnical)
        return steElementTechnical;
    if (FrameBits() & tfbExpression)
        return steElementExpression;
    return steElement;
}

bool TTitledElement::InsetsThemeElement(TSheetThemeElement& element) const
{
    // The padding is taken from the same theme element that PaintFrame draws, so the title fits
    // inside the frame.
    element = FrameElement();
    return true;
}

// Subclasses call this first, which puts the button at the start of the title.
void TTitledElement::BuildTitle(TTitleWriter& writer)
{
    if (m_expandButton)
        writer.AddExpandButton(m_expandButton);
}

void TTitledElement::MinimumSize(int& width, int& height) const
{
    width = 0;
    height = 0;
    if (Sheet() && Sheet()->Canvas()) {
        // The frame's own size is the lower limit, also when collapsed. With a frame of 24 x 20
        // and a user size of 200 x 0, the minimum is 200 x 20 expanded and 24 x 20 collapsed.
        const QSize frame = Sheet()->Canvas()->PieceSize(FrameElement());
        width = frame.width();
        height = frame.height();
    }
    if (IsExpanded()) {
        width = std::max(width, m_userWidth);
        height = std::max(height, m_userHeight);
    }
}

void TTitledElement::PaintFrame(TSheetCanvas& canvas, const QRect& bounds)
{
    canvas.DrawThemeFrame(FrameElement(), bounds);
}

void TTitledElement::PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name)
{
    if (part && part == m_expandButton) {
        name = QStringLiteral("Expanded");
        return;
    }
    TCustomTitledElement::PartKnotName(part, filer, name);
}

bool TTitledElement::AllowsChildVisible(const TVisualElement* child) const
{
    // The title is consulted as it was last built, which is why RebuildTitle fills it before it
    // updates the children.
    return IsExpanded() || child == m_expandButton || Title().Contains(child);
}

void TTitledElement::RevealChild(TVisualElement* child)
{
    // Expands only if collapsing is what hides the child; a child in the title already shows.
    if (!IsExpanded() && !AllowsChildVisible(child))
        SetExpanded(true);
}

void TTitledElement::CollectPaletteItems(std::vector<TPaletteItem*>& items)
{
    TCustomTitledElement::CollectPaletteItems(items);
    if (m_expandButton)
        items.push_back(TitledPaletteItems().collapsed);
}

void TTitledElement::GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const
{
    TCustomTitledElement::GetPaletteItemState(item, state);
    // The item stands for the collapsed state, so its check mark is the opposite of IsExpanded.
    if (&item == TitledPaletteItems().collapsed)
        state.checked = !IsExpanded();
}

void TTitledElement::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    // Read before the base class loads, because that ends with Arrange, which takes the user size
    // through MinimumSize. The range starts at 0, the limit SetUserSize also keeps.
    if (IsResizable() && !(loader.Options() & foNoPositions)) {
        constexpr int kMax = std::numeric_limits<qint32>::max();
        m_userWidth = knot.ReadInteger(u"Width", m_userWidth, 0, kMax);
        m_userHeight = knot.ReadInteger(u"Height", m_userHeight, 0, kMax);
    }
    TCustomTitledElement::LoadFrom(loader, knot);
}

void TTitledElement::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TCustomTitledElement::SaveTo(saver, knot);
    if (!IsResizable() || (saver.Options() & foNoPositions))
        return;
    // Zero means that the user has set no size, so it is not written.
    if (m_userWidth != 0)
        knot.WriteInteger(QStringLiteral("Width"), m_userWidth);
    if (m_userHeight != 0)
        knot.WriteInteger(QStringLiteral("Height"), m_userHeight);
}

// --- TTitledElementWithContent ---------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TTitledElementWithContent, TTitledElement)

const TElementClass& TTitledElementWithContent::DefaultContentClass()
{
    return TTitledTextContainer::Class();
}

// The content is created while the object is still under construction, so virtual calls on the
// owner during this do not reach overrides of derived classes.
TTitledElementWithContent::TTitledElementWithContent(TScheme* scheme,
                                                     const TElementClass& contentClass)
    : TTitledElement(scheme), m_contentClass(contentClass),
      m_content(CreateContentPart(*this, scheme, contentClass))
{
}

void TTitledElementWithContent::BuildTitle(TTitleWriter& writer)
{
    TTitledElement::BuildTitle(writer);
    AddContentBelowTitle(writer, m_content, IsExpanded());
}

TVisualElement* CreateContentPart(TVisualElement& owner, TScheme* scheme,
                                  const TElementClass& contentClass)
{
    TElement* made = contentClass.Create(scheme);
    // Marked as a part before it is attached, so the owner receives it with the option already
    // set.
    made->SetOptions(made->Options() | eoPart);
    made->MoveTo(&owner, nullptr);
    // A content class that is not visual gives null here, though the element made remains a child
    // of the owner. The functions that use the content check for null.
    auto* content = dynamic_cast<TVisualElement*>(made);
    if (content)
        content->SetVisualParent(&owner);
    return content;
}

void AddContentBelowTitle(TTitleWriter& writer, TVisualElement* content, bool expanded)
{
    // Leaving the content out is what collapses the element: the title gets shorter, and
    // AllowsChildVisible no longer finds the content in it.
    if (content && expanded) {
        writer.EndLine();
        writer.AddContainer(content);
    }
}

void TTitledElementWithContent::PartKnotName(TElement* part, const TSchemeFiler& filer,
                                             QString& name)
{
    if (part && part == m_content) {
        name = QStringLiteral("Content");
        return;
    }
    TTitledElement::PartKnotName(part, filer, name);
}

// --- the collapse and expand walks ---------------------------------------------------------

namespace {

// Asks wanted only about elements that have an expand button, so the callback may use the button
// without a check.
template<class State> void SetExpandedBelow(TElement& root, State&& wanted)
{
    auto* visual = dynamic_cast<TVisualElement*>(&root);
    // Spans the whole walk, so it must outlive the ForEach call; a root that is not visual passes
    // a null sheet.
    const TSheetUpdate update(visual ? visual->Sheet() : nullptr);
    root.ForEach([&](TNode* node) {
        if (auto* titled = dynamic_cast<TTitledElement*>(node); titled && titled->ExpandButton())
            titled->SetExpanded(wanted(*titled));
    });
}

} // namespace

void CollapseAll(TElement& root)
{
    SetExpandedBelow(root, [](const TTitledElement&) { return false; });
}

void ExpandAll(TElement& root)
{
    SetExpandedBelow(root, [](const TTitledElement&) { return true; });
}

void ExpandNotEmpty(TElement& root)
{
    SetExpandedBelow(root, [](const TTitledElement& titled) {
        TExpandButton& button = *titled.ExpandButton();
        // Must come before the question below, since the look could otherwise reflect an earlier
        // content. Elements that look empty are collapsed, not just left as they are.
        button.RefreshEmptiness();
        return !button.IsEmptyLook();
    });
}
