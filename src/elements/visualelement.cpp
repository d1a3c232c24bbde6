/*
 * Links visual elements into a tree under a sheet and gives them their default drawing, input,
 * focus, saving and palette behaviour. Changes to the tree go through SetVisualParent, which links
 * the element, hands the sheet down its subtree and then works out the dimmed, in-marked and
 * visible states again. Those states are stored bits computed from the parent's bits, so a change
 * travels from the top down and stops where nothing differs. Repaint requests travel the other
 * way: a rectangle is moved into the coordinates of one parent after another until the top element
 * asks the sheet. Focus, hot, capture and selection are held by the sheet, so a subtree must be
 * forgotten there before its sheet pointer changes.
 */
#include "elements/visualelement.h"

#include "elements/finddata.h"
#include "elements/paletteitems.h"
#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "elements/schemeoperations.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "elements/unaccepted.h"
#include "foundation/intrusivelist.h"
#include "markup/knot.h"
#include "render/sheetcanvas.h"

#include <algorithm>
#include <memory>

namespace {

// RefreshMessagesSign tests this mask: an element whose messages are all of other levels gets no
// sign, though GetHint lists messages of any level once a sign is there.
constexpr quint8 kSignLevels = LevelBit(TMessageLevel::Warning) | LevelBit(TMessageLevel::Error) |
                               LevelBit(TMessageLevel::Missing) | LevelBit(TMessageLevel::Invalid);

// Without a canvas (a sheet that is never painted) the sign keeps a plain size,
// so that its place can still be computed.
constexpr QSize kSignSizeWithoutCanvas(16, 16);

} // namespace

// Lets the list template reach the sibling pointers; the first and last pointers stay in the
// parent and are passed with each list call.
struct TVisualElement::VisualLinks
{
    static TVisualElement* Next(TVisualElement* e) { return e->m_nextVisualSibling; }
    static TVisualElement* Prev(TVisualElement* e) { return e->m_prevVisualSibling; }
    static void SetNext(TVisualElement* e, TVisualElement* next) { e->m_nextVisualSibling = next; }
    static void SetPrev(TVisualElement* e, TVisualElement* prev) { e->m_prevVisualSibling = prev; }
};

using TVisualChildList = TBidirectionalList<TVisualElement, TVisualElement::VisualLinks>;

TESSEL_ABSTRACT_ELEMENT_CLASS(TVisualElement, TElement)

TVisualElement::TVisualElement(TScheme* scheme) : TElement(scheme)
{
}

TVisualElement::~TVisualElement()
{
    // The destroying state must hold before the visual tree is taken apart, so
    // that nothing below asks to be repainted or checked on the way out.
    if (!IsDestroying())
        BroadcastMessage(emDestroying);
    // The sign hangs on the sheet element and refers back to this element, so it has to go while
    // this element still exists.
    m_messagesSign.reset();
    // Children are unlinked here, not deleted. The loop ends because SetVisualParent(nullptr)
    // takes the last child out of the list, which moves m_lastVisualChild back by one.
    while (m_lastVisualChild)
        m_lastVisualChild->SetVisualParent(nullptr);
    if (m_visualParent)
        SetVisualParent(nullptr);
    // Matters for an element that has a sheet but no visual parent; for one just unlinked the
    // sheet is already null and the call returns at once.
    AssignSheet(nullptr);
}

// --- persistence and the disabled state --------------------------------------

void TVisualElement::SetDisabled(bool disabled)
{
    if (IsDisabled() == disabled)
        return;
    // The bit has to be set before DisabledChanged, because UpdateDimmed reads it back through
    // ComputeDimmed.
    SetVisualBits(vsDisabled, disabled);
    DisabledChanged();
    RefreshState();
}

void TVisualElement::SetDisabledUndoable(bool disabled)
{
    // An operation finds its element through the scheme; without one there is
    // nothing to undo with.
    if (!Scheme()) {
        SetDisabled(disabled);
        return;
    }
    TOperation::Run(std::make_unique<TVisualElementDisableOperation>(*this, disabled),
                    Scheme()->UndoRedo());
}

void TVisualElement::SetPosition(QPoint position)
{
    SetBounds(position.x(), position.y(), m_descent, m_height, m_width);
}

void TVisualElement::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TElement::LoadFrom(loader, knot);
    // An element that cannot be disabled ignores a stored "Disabled" value, just as SaveTo does
    // not write one for it.
    if (CanBeDisabled()) {
        // The value state is refreshed by the element's own loading, once its
        // value is read; here only the look follows.
        SetVisualBits(vsDisabled, knot.ReadBool(u"Disabled", false));
        UpdateDimmed();
    }
    if (HasFreePosition() && !(loader.Options() & foNoPositions))
        SetPosition(QPoint(knot.ReadInteger(u"Left", 0), knot.ReadInteger(u"Top", 0)));
}

void TVisualElement::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TElement::SaveTo(saver, knot);
    // Written only when true; LoadFrom passes false as the default, so a missing value means
    // enabled.
    if (CanBeDisabled() && IsDisabled())
        knot.WriteBool(QStringLiteral("Disabled"), true);
    if (HasFreePosition() && !(saver.Options() & foNoPositions)) {
        knot.WriteInteger(QStringLiteral("Left"), m_left);
        knot.WriteInteger(QStringLiteral("Top"), m_top);
    }
}

void TVisualElement::MapClassName(TKnot&, QString&)
{
}

// The class for stored names that match nothing: its elements keep the markup they were read from
// and write it back, so unknown content survives loading and saving.
const TElementClass& TVisualElement::FallbackClass() const
{
    return TElement_Unaccepted::Class();
}

// Picks the first class in the list whose storage name equals the knot's name after MapClassName
// has had its chance to change it, and the fallback class when none matches. The caller gets a
// plain pointer to a child that is already in the tree.
TElement* TVisualElement::CreateChildFromKnot(TSchemeLoader& loader, TKnot& knot, TElement* before,
                                              const TElementClasses& classes)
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
    // The child takes its place before it loads, so its LoadFrom runs with its parent already
    // known.
    child->MoveTo(this, before);
    child->LoadFrom(loader, knot); // on failure the unique_ptr destroys the child
    return child.release();
}

// Each skip option leaves out its own kind of child. A child that is not a visual element passes
// the disabled test, since the cast gives null. TElement_Unaccepted sets eoSkippable2, so
// foSkipMarked2 drops the unknown elements from what is saved.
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
    // A true result from SaveSpecially means the child has dealt with its own saving, so no knot
    // is added for it.
    if ((saver.Options() & foSaveSpecially) && child.SaveSpecially(saver, knot))
        return;
    child.SaveTo(saver, *knot.AddKnot(child.ElementClass().StorageName()));
}

// --- the visual tree -----------------------------------------------------------

void TVisualElement::SetVisualBits(TVisualState bits, bool on)
{
    m_visualState = on ? (m_visualState | bits) : (m_visualState & ~bits);
}

// An element does not count as its own ancestor, and null gives false.
bool TVisualElement::IsVisualAncestorOf(const TVisualElement* element) const
{
    for (const TVisualElement* at = element ? element->m_visualParent : nullptr; at;
         at = at->m_visualParent)
        if (at == this)
            return true;
    return false;
}

// With an unchanged parent this only changes the order among the siblings. Otherwise the element
// leaves the old parent, joins the new one if there is one, and then refreshes what it derives
// from its ancestors.
void TVisualElement::SetVisualParent(TVisualElement* parent, TVisualElement* before)
{
    if (parent == m_visualParent) {
        if (parent) {
            parent->MoveVisualChild(this, before);
            Invalidate();
        }
        return;
    }
    if (TVisualElement* old = m_visualParent) {
        const QRect oldRect = BoundsRect();
        old->RemoveVisualChild(this);
        // The old parent has to ask for this repaint: the element has lost its sheet by now, so
        // its own Invalidate would return without doing anything.
        old->InvalidateRect(oldRect);
    }
    if (parent)
        parent->InsertVisualChild(this, before);
    UpdateInArrangeRoot();
    // Needed for a move between two visible parents: the visible bit stays set, so UpdateVisible
    // finds no difference and would not repaint the new place. For an element that only now
    // becomes visible this does nothing, and VisibleChanged repaints instead.
    Invalidate();
    UpdateDerivedStates();
}

void TVisualElement::InsertVisualChild(TVisualElement* child, TVisualElement* before)
{
    TVisualChildList::Insert(m_firstVisualChild, m_lastVisualChild, child, before);
    child->m_visualParent = this;
    child->AssignSheet(m_sheet);
}

void TVisualElement::MoveVisualChild(TVisualElement* child, TVisualElement* before)
{
    // An element cannot be placed before itself, as the move would take its own anchor out of the
    // list.
    if (child == before)
        return;
    TVisualChildList::Move(m_firstVisualChild, m_lastVisualChild, child, before);
}

void TVisualElement::RemoveVisualChild(TVisualElement* child)
{
    TVisualChildList::Remove(m_firstVisualChild, m_lastVisualChild, child);
    child->m_visualParent = nullptr;
    child->AssignSheet(nullptr);
    // Losing a marked child changes the marks of this parent just as unmarking it would, so it is
    // reported the same way.
    if (child->IsMarked())
        ChildMarkChanged(child);
}

// Sets the sheet for the whole visual subtree. The early return relies on a subtree sharing one
// sheet, so the top of it answers for the rest.
void TVisualElement::AssignSheet(TSheet* sheet)
{
    if (m_sheet == sheet)
        return;
    // Must run while m_sheet still points to the old sheet, because LeavingSheet reaches that
    // sheet through it.
    if (m_sheet)
        LeavingSheet();
    // Iterative over the visual subtree: a sheet is set for all of it at once.
    TVisualElement* at = this;
    // Goes down to the first child, else on to the next sibling, else up until an ancestor has
    // one. For A with children B and C, and D under B, the order is A, B, D, C; climbing back from
    // C reaches A, the start, and ends the walk. The start's own siblings are not touched.
    while (at) {
        at->m_sheet = sheet;
        if (at->m_firstVisualChild) {
            at = at->m_firstVisualChild;
            continue;
        }
        while (at && at != this && !at->m_nextVisualSibling)
            at = at->m_visualParent;
        at = (at && at != this) ? at->m_nextVisualSibling : nullptr;
    }
}

void TVisualElement::LeavingSheet()
{
    m_messagesSign.reset();
    if (m_sheet)
        m_sheet->ForgetElement(this);
    // The next sibling is read only after the child's call, because that call may destroy the
    // child's sign, which is itself in this list when this is the sheet element.
    for (TVisualElement* child = m_firstVisualChild; child; child = child->m_nextVisualSibling)
        child->LeavingSheet();
}

// The bit says that some ancestor is an arrange root; the element's own voArrangeRoot does not
// count for itself. It is set before the children are visited, since they read it from their
// parent.
void TVisualElement::UpdateInArrangeRoot()
{
    const bool inRoot = m_visualParent && ((m_visualParent->m_visualOptions & voArrangeRoot) ||
                                           (m_visualParent->m_visualState & vsInArrangeRoot));
    SetVisualBits(vsInArrangeRoot, inRoot);
    for (TVisualElement* child = m_firstVisualChild; child; child = child->m_nextVisualSibling)
        child->UpdateInArrangeRoot();
}

// --- derived states ----------------------------------------------------------------

bool TVisualElement::ComputeDimmed() const
{
    return IsDisabled() || (m_visualParent && m_visualParent->IsDimmed());
}

bool TVisualElement::ComputeInMarked() const
{
    return IsMarked() || (m_visualParent && m_visualParent->IsInMarked());
}

// Without a parent the answer is false. TSheetElement overrides this with true, and that is where
// visibility enters the tree.
bool TVisualElement::ComputeVisible() const
{
    return m_visualParent && m_visualParent->IsVisible() &&
           m_visualParent->AllowsChildVisible(this);
}

bool TVisualElement::AllowsChildVisible(const TVisualElement*) const
{
    return true;
}

void TVisualElement::UpdateDerivedStates()
{
    UpdateDimmed();
    UpdateInMarked();
    UpdateVisible();
}

// Only a real difference is passed on. Disabling an element inside a dimmed parent leaves it
// dimmed as before, so there is no repaint and no walk over its children.
void TVisualElement::UpdateDimmed()
{
    const bool dimmed = ComputeDimmed();
    if (dimmed == IsDimmed())
        return;
    // Stored before DimmedChanged, because the children compute their own state from this bit.
    SetVisualBits(vsDimmed, dimmed);
    DimmedChanged();
}

void TVisualElement::UpdateInMarked()
{
    const bool inMarked = ComputeInMarked();
    if (inMarked == IsInMarked())
        return;
    SetVisualBits(vsInMarked, inMarked);
    InMarkedChanged();
}

void TVisualElement::UpdateVisible()
{
    const bool visible = ComputeVisible();
    if (visible == IsVisible())
        return;
    SetVisualBits(vsVisible, visible);
    VisibleChanged();
}

void TVisualElement::DisabledChanged()
{
    UpdateDimmed();
}

void TVisualElement::DimmedChanged()
{
    if (m_visualParent)
        m_visualParent->ChildDimmedChanged(this);
    Invalidate();
    for (TVisualElement* child = m_firstVisualChild; child; child = child->m_nextVisualSibling)
        child->UpdateDimmed();
}

void TVisualElement::InMarkedChanged()
{
    Invalidate();
    for (TVisualElement* child = m_firstVisualChild; child; child = child->m_nextVisualSibling)
        child->UpdateInMarked();
}

void TVisualElement::VisibleChanged()
{
    if (m_visualParent)
        m_visualParent->ChildVisibleChanged(this);
    // A hidden element cannot ask for its own repaint, since InvalidateRect returns when the
    // visible bit is off; the parent repaints the area it leaves.
    if (IsVisible()) {
        Invalidate();
    } else if (m_visualParent) {
        m_visualParent->InvalidateRect(BoundsRect());
    }
    // The sign is a child of the sheet element, not of this one, so it does not vanish with it and
    // has to be dropped or made here.
    RefreshMessagesSign();
    // A hidden element may not stay hot, focused or waiting for a hover. When it is being
    // destroyed, the sheet is told to forget it in one call instead.
    if (!IsVisible() && m_sheet) {
        if (IsDestroying()) {
            m_sheet->ForgetElement(this);
        } else {
            if (IsHot())
                m_sheet->SetHot(nullptr);
            if (IsFocused())
                m_sheet->SetFocused(nullptr);
            if (m_sheet->HoverElement() == this)
                m_sheet->CancelHover();
        }
    }
    for (TVisualElement* child = m_firstVisualChild; child; child = child->m_nextVisualSibling)
        child->UpdateVisible();
}

// --- geometry and invalidation --------------------------------------------------------

bool TVisualElement::SetBounds(int left, int top, int descent, int height, int width)
{
    // The result tells whether anything differed; CoverChildren reports a changed layout only on
    // true.
    if (left == m_left && top == m_top && descent == m_descent && height == m_height &&
        width == m_width)
        return false;
    const QRect oldRect = BoundsRect();
    const int oldDescent = m_descent;
    // The descent is left out of this test on purpose of the cases below: a change of the descent
    // alone lands here, while widthOnly asks for an equal descent.
    const bool heightOnly = left == m_left && top == m_top && width == m_width;
    const bool widthOnly =
        left == m_left && top == m_top && height == m_height && descent == m_descent;
    // Both sizes changing repaint the bands of both edges.
    const bool sizeOnly = left == m_left && top == m_top;
    // Must come before the fields change. If the position stays, the old paint rectangle is kept
    // so that only the edges need repainting later; if it moves, the whole old place is
    // invalidated now and the whole new place afterwards.
    QRect oldPaintRect;
    if (sizeOnly)
        GetPaintRect(oldPaintRect);
    else
        Invalidate();
    m_left = left;
    m_top = top;
    m_descent = descent;
    m_height = height;
    m_width = width;
    if (heightOnly)
        InvalidateHeightChange(oldPaintRect, oldRect.height());
    else if (widthOnly)
        InvalidateWidthChange(oldPaintRect, oldRect.width());
    else if (sizeOnly) {
        // A change of the descent alone counts as one of the height.
        if (height != oldRect.height() || width == oldRect.width())
            InvalidateHeightChange(oldPaintRect, oldRect.height());
        if (width != oldRect.width())
            InvalidateWidthChange(oldPaintRect, oldRect.width());
    } else
        Invalidate();
    // The new fields are in place from here on. Moving this element also moves its descendants on
    // the sheet, although their own bounds stay the same.
    if (oldRect.topLeft() != QPoint(left, top))
        AbsolutePositionChanged();
    // The parent may read the new bounds and resize itself in answer, as TSheetElement does when a
    // child grows past its edge, so SetBounds can run for the parent inside this call.
    if (m_visualParent)
        m_visualParent->ChildBoundsChanged(this, oldRect, oldDescent);
    if (m_sheet && this == &m_sheet->SheetElement())
        m_sheet->ContentSizeChanged();
    BoundsChanged(oldRect, oldDescent);
    return true;
}

void TVisualElement::BoundsChanged(const QRect&, int)
{
}

// A band is the number of pixels before the moving edge whose look depends on the size. The
// default -1 means it is not known, and then the whole rectangle is repainted.
int TVisualElement::HeightChangeBand(int) const
{
    return -1;
}

void TVisualElement::InvalidateHeightChange(const QRect& oldPaintRect, int oldHeight)
{
    InvalidateSizeChange(oldPaintRect, Qt::Vertical, HeightChangeBand(oldHeight));
}

int TVisualElement::WidthChangeBand(int) const
{
    return -1;
}

void TVisualElement::InvalidateWidthChange(const QRect& oldPaintRect, int oldWidth)
{
    InvalidateSizeChange(oldPaintRect, Qt::Horizontal, WidthChangeBand(oldWidth));
}

void TVisualElement::InvalidateSizeChange(const QRect& oldPaintRect, Qt::Orientation axis,
                                          int band)
{
    if (IsDestroying() || !m_sheet || !IsVisible())
        return;
    QRect paintRect;
    GetPaintRect(paintRect);
    // The old rectangle may reach past the new one: what it leaves behind is
    // the parent's to paint again, so both go up unclipped by this element.
    QRect rect = oldPaintRect.united(paintRect);
    // Starts the repaint one band before the nearer of the two edges. Growing from height 100 to
    // 140 with a band of 5 gives bottoms 99 and 139 and a top of 99 + 1 - 5 = 95, so rows 95 to
    // 139 are repainted. Shrinking from 140 to 100 gives the same rows, which then cover the area
    // left behind.
    if (band >= 0 && axis == Qt::Vertical)
        rect.setTop(std::min(oldPaintRect.bottom(), paintRect.bottom()) + 1 - band);
    else if (band >= 0)
        rect.setLeft(std::min(oldPaintRect.right(), paintRect.right()) + 1 - band);
    // Happens, for example, when only the descent changed and the band is 0: with bottom 99 both
    // times the top becomes 100, so nothing is left to repaint.
    if (rect.isEmpty())
        return;
    rect.translate(m_left, m_top);
    if (m_visualParent)
        m_visualParent->InvalidateRect(rect);
    else
        m_sheet->RequestRepaint(rect);
}

void TVisualElement::ChildBoundsChanged(TVisualElement*, const QRect&, int)
{
}

// Signs are placed in the sheet element's coordinates and the caret depends on where the focused
// element lies, so both need to follow when an ancestor moves.
void TVisualElement::AbsolutePositionChanged()
{
    for (TVisualElement* child = m_firstVisualChild; child; child = child->m_nextVisualSibling)
        child->AbsolutePositionChanged();
    if (m_messagesSign)
        m_messagesSign->Reposition();
    // IsFocused is true only with a sheet, so m_sheet can be used without another test.
    if (IsFocused())
        m_sheet->UpdateCaret();
}

void TVisualElement::Invalidate()
{
    QRect paintRect;
    GetPaintRect(paintRect);
    InvalidateRect(paintRect);
}

// Takes a rectangle in this element's coordinates, clips it and passes it up. For a child at (10,
// 20), the rectangle (0, 0) sized 5 by 5 reaches the parent as (10, 20) with the same size. The
// request ends at the first element on the way that is invisible, being destroyed or does not
// overlap the rectangle.
void TVisualElement::InvalidateRect(const QRect& rect)
{
    if (IsDestroying() || !m_sheet || !IsVisible())
        return;
    QRect paintRect;
    GetPaintRect(paintRect);
    QRect clipped = rect.intersected(paintRect);
    if (clipped.isEmpty())
        return;
    clipped.translate(m_left, m_top);
    if (m_visualParent)
        m_visualParent->InvalidateRect(clipped);
    else
        m_sheet->RequestRepaint(clipped);
}

// Everything an element paints must lie within this rectangle: repaint requests are clipped to it,
// and PaintChildren skips a child whose rectangle the canvas does not show. A class that draws
// outside its client area has to widen it.
void TVisualElement::GetPaintRect(QRect& rect) const
{
    rect = ClientRect();
}

void TVisualElement::GetInsets(QMargins& insets) const
{
    insets = QMargins();
}

QPoint TVisualElement::LocalToSheet(QPoint point) const
{
    for (const TVisualElement* at = this; at; at = at->m_visualParent)
        point += QPoint(at->m_left, at->m_top);
    return point;
}

QPoint TVisualElement::SheetToLocal(QPoint point) const
{
    for (const TVisualElement* at = this; at; at = at->m_visualParent)
        point -= QPoint(at->m_left, at->m_top);
    return point;
}

// Leaves out the top element's own position, unlike LocalToSheet. For an element at (10, 5) in a
// panel at (20, 30) under a top element at (0, 4), this gives (30, 35), while LocalToSheet of (0,
// 0) gives (30, 39).
QPoint TVisualElement::OffsetInSheetElement() const
{
    QPoint offset;
    for (const TVisualElement* at = this; at && at->m_visualParent; at = at->m_visualParent)
        offset += QPoint(at->m_left, at->m_top);
    return offset;
}

bool TVisualElement::ContainsPoint(QPoint point) const
{
    QMargins insets;
    GetInsets(insets);
    return ClientRect().marginsRemoved(insets).contains(point);
}

// Finds the element at a point given in this element's coordinates. The point must first lie in
// this element less its insets, so a part of a child that sticks out is not found.
TVisualElement* TVisualElement::HitTest(QPoint point, THitFlags flags)
{
    if (IsInMarked() && !(flags & hfInMarked))
        return nullptr;
    if (IsMouseTransparent() && !(flags & hfTransparent))
        return nullptr;
    if (!ContainsPoint(point))
        return nullptr;
    if (flags & hfChildren) {
        // Children may be hit themselves even when this element may not. Without hfDescendants
        // they lose hfChildren, so the search stops one level down.
        THitFlags childFlags = flags | hfSelf;
        if (!(flags & hfDescendants))
            childFlags &= ~hfChildren;
        // The last child is drawn last, so it lies on top.
        for (TVisualElement* child = m_lastVisualChild; child; child = child->m_prevVisualSibling) {
            if (!child->IsVisible())
                continue;
            if (TVisualElement* hit = child->HitTest(point - child->Position(), childFlags))
                return hit;
        }
    }
    return (flags & hfSelf) ? this : nullptr;
}

// --- marks, highlight, selection, arranging ------------------------------------------

void TVisualElement::SetMarked(bool marked)
{
    if (IsMarked() == marked)
        return;
    SetVisualBits(vsMarked, marked);
    // Does not repaint when a marked ancestor already keeps the element in-marked, so the
    // Invalidate after it is needed as well.
    UpdateInMarked();
    Invalidate();
    if (m_visualParent)
        m_visualParent->ChildMarkChanged(this);
}

// While marks are locked, changes are only remembered, so marking many children leads to one
// report at UnlockMarks instead of one for each child.
void TVisualElement::ChildMarkChanged(TVisualElement*)
{
    if (m_visualState & vsMarkLock) {
        SetVisualBits(vsMarkPending, true);
        return;
    }
    if ((m_visualOptions & voMarksChildren) && m_sheet)
        m_sheet->MarksChanged(this);
}

// The lock is a single bit, not a count: a second lock inside the first adds nothing, and the
// first UnlockMarks ends both.
void TVisualElement::LockMarks()
{
    SetVisualBits(vsMarkLock, true);
}

void TVisualElement::UnlockMarks()
{
    const bool pending = m_visualState & vsMarkPending;
    // Both bits go before the report, since ChildMarkChanged would otherwise see the lock and only
    // set the pending bit again.
    SetVisualBits(vsMarkLock | vsMarkPending, false);
    if (pending)
        ChildMarkChanged(nullptr);
}

void TVisualElement::SetHighlighted(bool highlighted)
{
    if (IsHighlighted() == highlighted)
        return;
    SetVisualBits(vsHighlighted, highlighted);
    Invalidate();
    if (m_sheet)
        m_sheet->HighlightChanged();
}

void TVisualElement::SetSelected(bool selected)
{
    if (!m_sheet)
        return;
    if (selected)
        m_sheet->Select(this);
    else
        m_sheet->Deselect(this);
}

void TVisualElement::SetValuePending(bool pending)
{
    SetVisualBits(vsValuePending, pending);
}

// amSelf sets or clears the bit on this element whatever its options; amAncestors does so on all
// arrange roots above it, not just the nearest.
void TVisualElement::MarkForArrange(quint8 which, bool clear)
{
    if (which & amSelf)
        SetVisualBits(vsNeedsArrange, !clear);
    if (which & amAncestors)
        for (TVisualElement* at = m_visualParent; at; at = at->m_visualParent)
            if (at->m_visualOptions & voArrangeRoot)
                at->SetVisualBits(vsNeedsArrange, !clear);
}

// Works outwards from the nearest ancestor, giving each one its direct child on the path rather
// than the element that is to be seen.
void TVisualElement::RevealInAncestors()
{
    TVisualElement* child = this;
    for (TVisualElement* at = m_visualParent; at; child = at, at = at->m_visualParent)
        at->RevealChild(child);
}

// The children come first, so an override that calls this and then measures them, as TSheetElement
// does, works with their new bounds. The three flags are shared by the whole walk and are only
// ever raised here, so the caller must set them beforehand. Without force, invisible children are
// passed over and keep their need for arranging.
void TVisualElement::Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged)
{
    for (TVisualElement* child = m_firstVisualChild; child; child = child->m_nextVisualSibling)
        if (force || child->IsVisible())
            child->Rearrange(force, changed, widthChanged, heightChanged);
    SetVisualBits(vsNeedsArrange, false);
    RefreshMessagesSign();
}

// --- state questions --------------------------------------------------------------------

bool TVisualElement::IsReadOnly() const
{
    if (m_visualOptions & voReadOnly)
        return true;
    if (m_sheet && m_sheet->IsReadOnly())
        return true;
    // An element without a scheme, such as the sheet element, is not read-only on this account.
    return Scheme() && Scheme()->EditState() != TEditState::Editable;
}

// Like the hot, captured and selected states, this is asked of the sheet rather than stored, so it
// is false for an element without a sheet.
bool TVisualElement::IsFocused() const
{
    return m_sheet && m_sheet->Focused() == this;
}

bool TVisualElement::IsHot() const
{
    return m_sheet && m_sheet->Hot() == this;
}

bool TVisualElement::IsCaptured() const
{
    return m_sheet && m_sheet->Captured() == this;
}

bool TVisualElement::IsSelected() const
{
    return m_sheet && m_sheet->IsSelected(this);
}

bool TVisualElement::CanPaste() const
{
    return (m_visualOptions & voEditable) && !IsReadOnly();
}

void TVisualElement::GetCaret(int& kind, QRect& rect) const
{
    kind = 0;
    rect = QRect();
}

// The text is left as the caller passed it when the palette or a matching item does not exist.
void TVisualElement::GetHint(QString& text) const
{
    // An element class's hint is the hint of the palette item that inserts it.
    // The palette is not made for this: without it there are no class hints yet.
    if (TProgramPalette* program = ProgramPaletteIfMade())
        if (TElementPaletteItem* item = FindElementItem(program->palette, ElementClass()))
            text = item->HintText();
}

// The question climbs until an ancestor answers it, in the end TSheetElement with the sheet's
// limit. Each parent is told which of its children asks, so it can answer differently for each.
void TVisualElement::GetMaxSize(const TVisualElement*, QSize& size) const
{
    if (m_visualParent)
        m_visualParent->GetMaxSize(this, size);
    else
        size = QSize(TSheet::kUnlimited, TSheet::kUnlimited);
}

void TVisualElement::GetFocusData(QString& text) const
{
    text.clear();
}

// --- focus -------------------------------------------------------------------------------

void TVisualElement::FocusEntered()
{
    MarkForArrange(amSelf);
}

void TVisualElement::FocusLeaving()
{
    if (m_visualState & vsValuePending)
        FinishEdit();
}

void TVisualElement::SetFocus(const QString&, QPoint)
{
    if (m_sheet)
        m_sheet->SetFocused(this);
}

TVisualElement* TVisualElement::NextVisualChild(TVisualElement* current, bool forward) const
{
    if (!current)
        return forward ? m_firstVisualChild : m_lastVisualChild;
    return forward ? current->m_nextVisualSibling : current->m_prevVisualSibling;
}

// The top element is not offered as a focus parent: a direct child of it gets null.
TVisualElement* TVisualElement::FocusParent() const
{
    if (m_visualParent && m_visualParent->m_visualParent)
        return m_visualParent;
    return nullptr;
}

// Looks at the element before its children in both directions, so a backward search also meets a
// focusable container before its contents. An invisible element rules out its whole subtree when
// visibleOnly is set, while a dimmed one is only passed over itself and its children are still
// asked.
TVisualElement* TVisualElement::FindFocusable(const TFocusSearch& search)
{
    if (search.visibleOnly && !IsVisible())
        return nullptr;
    if (IsFocusable() && !(search.skipDimmed && IsDimmed()))
        return this;
    for (TVisualElement* child = NextVisualChild(nullptr, search.forward); child;
         child = NextVisualChild(child, search.forward))
        if (TVisualElement* found = child->FindFocusable(search))
            return found;
    return nullptr;
}

TVisualElement* TVisualElement::NextFocusable(TFocusAxis axis, bool forward, QPoint)
{
    return FocusableOutside({.axis = axis, .forward = forward, .visibleOnly = true});
}

// Searches the siblings beyond this element, then those beyond its parent, and so on up. With a
// and b in one panel and c in the next, going forward from b finds no sibling, climbs, and reaches
// c through the second panel if that panel is not focusable. The ancestors and the element's own
// descendants are not candidates, and there is no wrapping round at the end.
TVisualElement* TVisualElement::FocusableOutside(const TFocusSearch& search)
{
    TVisualElement* current = this;
    for (TVisualElement* parent = m_visualParent; parent;
         current = parent, parent = parent->m_visualParent) {
        for (TVisualElement* sibling = parent->NextVisualChild(current, search.forward); sibling;
             sibling = parent->NextVisualChild(sibling, search.forward))
            if (TVisualElement* found = sibling->FindFocusable(search))
                return found;
    }
    return nullptr;
}

// The default has no text to search, so it returns false and only names the element where the
// search goes on, which may be null.
bool TVisualElement::FindNext(TFindStart, const TFindData& data, TVisualElement*& next,
                              bool forward)
{
    next = NextInSearch(data, forward);
    return false;
}

TVisualElement* TVisualElement::NextInSearch(const TFindData& data, bool forward)
{
    TVisualElement* next = FocusableOutside(data.FocusSearch(forward));
    // A candidate out of scope ends the search; no further one is tried.
    return data.InScope(next) ? next : nullptr;
}

void TVisualElement::FocusFirst()
{
    if (TVisualElement* found = FindFocusable({.visibleOnly = true}))
        found->SetFocus(QString(), QPoint());
}

void TVisualElement::HoverElapsed()
{
    FocusFirst();
}

void TVisualElement::RequestHover()
{
    if (m_sheet && IsVisible())
        m_sheet->RequestHover(this);
}

// --- mouse --------------------------------------------------------------------------------

void TVisualElement::MouseDown(QPoint point, TMouseButton button, TShiftState shift,
                               TClickKind kind)
{
    // Only the second click of a run ends here, without reaching the parents. A third or fourth
    // goes the same way as a single one.
    if (kind == TClickKind::Double) {
        DoubleClick();
        return;
    }
    // The press only captures the mouse; the click itself follows in MouseUp.
    if ((m_visualOptions & voCaptureOnClick) && m_sheet) {
        if (IsFocusable() && !IsFocused())
            SetFocus(QString(), point);
        m_sheet->SetCaptured(this);
        return;
    }
    // A press nobody captures climbs with its point turned into the parent's coordinates, and is
    // dropped at the top.
    if (m_visualParent)
        m_visualParent->MouseDown(LocalToParent(point), button, shift, kind);
}

void TVisualElement::MouseUp(QPoint point, TMouseButton, TShiftState)
{
    if (!IsCaptured())
        return;
    // The capture is given up before Click, so whatever Click does starts without it. Letting go
    // outside the element ends the capture with no click.
    m_sheet->SetCaptured(nullptr);
    if (ContainsPoint(point))
        Click();
}

// --- messages sign ------------------------------------------------------------------------

void TVisualElement::ValidityChanged()
{
    RefreshMessagesSign();
}

// Makes, moves or drops the sign to fit the present state, so it can be called after any change of
// messages, visibility or layout. Only elements with eoTracked get one.
void TVisualElement::RefreshMessagesSign()
{
    const TElementMessages* messages = MessagesIfAny();
    const bool wanted = m_sheet && IsVisible() && !IsDestroying() && (Options() & eoTracked) &&
                        messages && messages->HasLevel(kSignLevels);
    if (!wanted) {
        m_messagesSign.reset();
        return;
    }
    if (!m_messagesSign) {
        m_messagesSign = std::make_unique<TMessagesSignElement>(*this);
        // The sign becomes a child of the sheet element so that it can stand out over this
        // element's top edge; as a child of this element it would be clipped in repaint requests.
        m_messagesSign->SetVisualParent(&m_sheet->SheetElement());
    }
    m_messagesSign->Reposition();
    // Reposition repaints nothing when the bounds stay the same, but the image may have changed
    // with the message levels.
    m_messagesSign->Invalidate();
}

// --- painting -------------------------------------------------------------------------------

void TVisualElement::Paint(TSheetCanvas& canvas, TPaintFlags flags)
{
    canvas.MoveOrigin(m_left, m_top);
    PaintBackground(canvas, flags);
    PaintChildren(canvas, flags);
    // Only the outermost dimmed element dims, after its children are drawn, so its rectangle
    // covers them too; dimming at each level would darken nested elements repeatedly. Highlight
    // and selection come later and stay undimmed.
    if (IsDimmed() && !(m_visualParent && m_visualParent->IsDimmed()))
        PaintDimmed(canvas);
    if (IsHighlighted())
        PaintHighlight(canvas);
    if (IsSelected() && !(flags & pfNoSelection))
        PaintSelection(canvas);
    // Must undo the first move exactly, since the siblings painted next count from the parent's
    // origin.
    canvas.MoveOrigin(-m_left, -m_top);
}

// Paints from first to last, so later siblings lie on top; HitTest relies on this order and goes
// backwards.
void TVisualElement::PaintChildren(TSheetCanvas& canvas, TPaintFlags flags)
{
    for (TVisualElement* child = m_firstVisualChild; child; child = child->m_nextVisualSibling) {
        if (!child->IsVisible())
            continue;
        QRect paintRect;
        child->GetPaintRect(paintRect);
        if (canvas.IsVisible(paintRect.translated(child->Position())))
            PaintChild(canvas, flags, *child);
    }
}

void TVisualElement::PaintChild(TSheetCanvas& canvas, TPaintFlags flags, TVisualElement& child)
{
    child.Paint(canvas, flags);
}

void TVisualElement::PaintDimmed(TSheetCanvas& canvas)
{
    canvas.DimRect(ClientRect());
}

void TVisualElement::PaintHighlight(TSheetCanvas& canvas)
{
    canvas.DrawThemeFrame(steExternalEditingMode, ClientRect());
}

void TVisualElement::PaintSelection(TSheetCanvas& canvas)
{
    canvas.DrawThemeFrame(steMark, ClientRect());
}

// --- TMessagesSignElement ---------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TMessagesSignElement, TVisualElement)

TMessagesSignElement::TMessagesSignElement(TVisualElement& element)
    : TVisualElement(nullptr), m_element(element)
{
    // Makes HitTest pass over the sign unless hfTransparent is given, so a press on it reaches the
    // element beneath.
    SetVisualOptions(voMouseTransparent);
}

// One message of level Invalid is enough for the error sign; the other levels that raise a sign
// share the second image.
TSheetThemeElement TMessagesSignElement::SignThemeElement() const
{
    const TElementMessages* messages = m_element.MessagesIfAny();
    const bool invalid = messages && messages->HasLevel(LevelBit(TMessageLevel::Invalid));
    return invalid ? steErrorSign : steNeedValueSign;
}

void TMessagesSignElement::Reposition()
{
    // The size of the error sign is used for both images, so a change of sign does not shift its
    // place.
    QSize size = kSignSizeWithoutCanvas;
    if (TSheet* sheet = m_element.Sheet(); sheet && sheet->Canvas())
        size = sheet->Canvas()->PieceSize(steErrorSign);
    const QPoint at = m_element.OffsetInSheetElement();
    // Centred on the element's top edge, but never more than a quarter of its
    // height above the top of the sheet.
    const int top = std::max(at.y() - size.height() / 2, -(size.height() / 4));
    // With a sign 16 high, an element at y 40 puts the top at 32. At y 3 centring would give -5,
    // but the limit of -4 holds.
    SetBounds(at.x(), top, Descent(), size.height(), size.width());
}

void TMessagesSignElement::GetHint(QString& text) const
{
    text.clear();
    const TElementMessages* messages = m_element.MessagesIfAny();
    if (!messages)
        return;
    for (int i = 0; i < messages->Count(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += QStringLiteral("\u2022 ") + messages->GetItems(i).PlainText();
    }
}

void TMessagesSignElement::PaintBackground(TSheetCanvas& canvas, TPaintFlags)
{
    canvas.DrawThemeImage(SignThemeElement(), QPoint(0, 0));
}

// --- the palette ----------------------------------------------------------------

void TVisualElement::ExecutePaletteItem(TPaletteItem& item, const QString&)
{
    if (dynamic_cast<TDisablePaletteItem*>(&item))
        SetDisabledUndoable(!IsDisabled());
}

void TVisualElement::CollectPaletteItems(std::vector<TPaletteItem*>& items)
{
    TProgramPalette& program = ProgramPalette();
    if (CanBeDisabled())
        items.push_back(program.disable);
    // A class without a palette item is left out. An item already in the list, whether put there
    // by the caller or shared by two classes, is not added twice.
    TElementClasses classes;
    InsertableClasses(classes);
    for (const TElementClass* elementClass : classes)
        if (TPaletteItem* item = FindElementItem(program.palette, *elementClass))
            if (std::find(items.begin(), items.end(), item) == items.end())
                items.push_back(item);
}

// Passes the question up through the owners and adds nothing itself. Each owner is given its own
// direct part: if a is a part of b and b a part of c, then c is asked about b, not a.
void TVisualElement::CollectPartPaletteItems(TElement* part, std::vector<TPaletteItem*>& items)
{
    Q_UNUSED(part);
    if (IsPart())
        if (auto* owner = dynamic_cast<TVisualElement*>(ParentElement()))
            owner->CollectPartPaletteItems(this, items);
}

void TVisualElement::GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const
{
    if (dynamic_cast<const TDisablePaletteItem*>(&item))
        state.checked = IsDisabled();
}

// Only a part has its items tuned here, by its owner; for other elements the tune stays as it
// came.
void TVisualElement::TunePaletteItem(const TPaletteItem& item, TPaletteItemTune& tune)
{
    if (IsPart())
        if (auto* owner = dynamic_cast<TVisualElement*>(ParentElement()))
            owner->TunePartPaletteItem(this, item, tune);
}

// An owner that is itself a part hands the request on with itself as the part, so an override sees
// only its direct part and not the element where the request began.
void TVisualElement::TunePartPaletteItem(TElement* part, const TPaletteItem& item,
                                         TPaletteItemTune& tune)
{
    Q_UNUSED(part);
    if (IsPart())
        if (auto* owner = dynamic_cast<TVisualElement*>(ParentElement()))
            owner->TunePartPaletteItem(this, item, tune);
}
