#pragma once

#include "elements/element.h"
#include "elements/finddata.h"
#include "elements/sheetinput.h"
#include "render/sheettheme.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <memory>

class TMessagesSignElement;
class TPaletteItem;
class TSheet;
class TSheetCanvas;
struct TPaletteItemState;
struct TPaletteItemTune;

using TVisualState = quint16;
enum TVisualStateBit : TVisualState {
    vsVisible = 1 << 0,  // derived
    vsDisabled = 1 << 1, // set by the user, persisted
    vsDimmed = 1 << 2,   // derived: disabled itself or inside a dimmed parent
    vsMarked = 1 << 3,
    vsInMarked = 1 << 4, // derived: marked itself or inside a marked parent
    vsMarkLock = 1 << 5,
    vsMarkPending = 1 << 6,
    vsHighlighted = 1 << 7,
    vsNeedsArrange = 1 << 8,
    vsInArrangeRoot = 1 << 9, // derived: the visual parent is an arrange root or inside one
    vsValuePending = 1 << 10,
};

using TVisualOptions = quint16;
enum TVisualOptionBit : TVisualOptions {
    voCanDisable = 1 << 0,
    voCaptureOnClick = 1 << 1,
    voFocusable = 1 << 2,
    voEditable = 1 << 3,
    voSelectAll = 1 << 4,
    voFreePosition = 1 << 5,
    voMouseTransparent = 1 << 6,
    voReadOnly = 1 << 7,
    voDropDown = 1 << 8,
    voNoDropDownOnFocus = 1 << 9,
    voCaseSensitiveItems = 1 << 10,
    voMarksChildren = 1 << 11,
    voArrangeRoot = 1 << 13,
};

using THitFlags = quint8;
enum THitFlag : THitFlags {
    hfSelf = 1,
    hfChildren = 2,
    hfDescendants = 4,
    hfInMarked = 8,
    hfTransparent = 16,
};

// Paint flags of TSheet::Paint and the element paint calls.
using TPaintFlags = quint8;
enum TPaintFlag : TPaintFlags {
    pfInactive = 1,
    pfNoSelection = 4,
    pfNoCaret = 16,
    pfNoOverlay = 64,
};

// The base of elements shown on the sheet. Besides its place in the node tree
// (ownership), a visual element has a place in the visual tree (where it is
// drawn): a visual parent, an ordered list of visual children, a rectangle in
// the parent's coordinates and a set of state flags, some derived from the
// ancestors. The visual tree never owns: destroying an element only unlinks it.
//
// It also carries what visual elements add to loading and saving (the disabled
// state and a free position) and the container side of free elements: making
// children from knots by their stored names and writing children back.
class TVisualElement : public TElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TVisualElement(TScheme* scheme);
    ~TVisualElement() override;

    // --- persistence and the disabled state ----------------------------------
    bool IsDisabled() const { return m_visualState & vsDisabled; }
    void SetDisabled(bool disabled);
    // Through the scheme's undo/redo stack when one is set.
    void SetDisabledUndoable(bool disabled);
    QPoint Position() const { return QPoint(m_left, m_top); }
    void SetPosition(QPoint position);

    virtual bool CanBeDisabled() const { return m_visualOptions & voCanDisable; }
    virtual bool HasFreePosition() const { return m_visualOptions & voFreePosition; }
    bool IsCheckable() const override { return !IsDisabled(); }

    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;

    // Legacy stored names would be mapped here; there are none to map.
    virtual void MapClassName(TKnot& knot, QString& name);
    // The class of children whose stored name no accepted class has.
    virtual const TElementClass& FallbackClass() const;
    // Creates the child the knot describes, in front of before, and loads it.
    // When loading throws, the child is destroyed and the error passes on.
    TElement* CreateChildFromKnot(TSchemeLoader& loader, TKnot& knot, TElement* before,
                                  const TElementClasses& classes);
    virtual bool ShouldSaveChild(const TSchemeSaver& saver, const TElement* child) const;
    // Appends a knot named by the child's stored name and saves the child into it.
    void SaveChildToKnot(TSchemeSaver& saver, TElement& child, TKnot& knot);

    // --- the visual tree ------------------------------------------------------
    TSheet* Sheet() const { return m_sheet; }
    TVisualElement* VisualParent() const { return m_visualParent; }
    TVisualElement* FirstVisualChild() const { return m_firstVisualChild; }
    TVisualElement* LastVisualChild() const { return m_lastVisualChild; }
    TVisualElement* NextVisualSibling() const { return m_nextVisualSibling; }
    TVisualElement* PrevVisualSibling() const { return m_prevVisualSibling; }
    bool IsVisualAncestorOf(const TVisualElement* element) const;

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Descent() const { return m_descent; }
    // In the visual parent's coordinates.
    QRect BoundsRect() const { return QRect(m_left, m_top, m_width, m_height); }
    QRect ClientRect() const { return QRect(0, 0, m_width, m_height); }
    // Stores the five values; the result says whether any of them changed.
    bool SetBounds(int left, int top, int descent, int height, int width);

    TVisualState VisualState() const { return m_visualState; }
    TVisualOptions VisualOptions() const { return m_visualOptions; }
    bool IsVisible() const { return m_visualState & vsVisible; }
    bool IsDimmed() const { return m_visualState & vsDimmed; }
    bool IsMarked() const { return m_visualState & vsMarked; }
    bool IsInMarked() const { return m_visualState & vsInMarked; }
    bool IsHighlighted() const { return m_visualState & vsHighlighted; }
    bool IsFocusable() const { return m_visualOptions & voFocusable; }
    bool IsMouseTransparent() const { return m_visualOptions & voMouseTransparent; }
    // Own option, the sheet's read-only switch, or a scheme that is not editable.
    bool IsReadOnly() const;
    bool IsFocused() const;
    bool IsHot() const;
    bool IsCaptured() const;
    bool IsSelected() const;

    void Invalidate();
    // After only the height changed: what HeightChangeBand names, in the old
    // and the new paint rectangle.
    void InvalidateHeightChange(const QRect& oldPaintRect, int oldHeight);
    // After only the width changed: what WidthChangeBand names.
    void InvalidateWidthChange(const QRect& oldPaintRect, int oldWidth);
    // rect in the element's coordinates, clipped to its paint rectangle.
    void InvalidateRect(const QRect& rect);
    QPoint LocalToParent(QPoint point) const { return point + QPoint(m_left, m_top); }
    QPoint LocalToSheet(QPoint point) const;
    QPoint SheetToLocal(QPoint point) const;
    // Where the element lies in the sheet element's coordinates.
    QPoint OffsetInSheetElement() const;
    // point in the element's coordinates.
    TVisualElement* HitTest(QPoint point, THitFlags flags);

    void SetMarked(bool marked);
    void SetHighlighted(bool highlighted);
    void SetSelected(bool selected);
    void SetValuePending(bool pending);
    // Collects the mark changes of the children until UnlockMarks, which
    // reports them once (a container marking a range of cells).
    void LockMarks();
    void UnlockMarks();
    // Sets (or with clear, clears) vsNeedsArrange on the element and on its
    // visual ancestors that are arrange roots.
    enum TArrangeMark : quint8 { amSelf = 1, amAncestors = 2 };
    void MarkForArrange(quint8 which, bool clear = false);
    // Asks every visual ancestor to show this element (RevealChild).
    void RevealInAncestors();
    // Starts or restarts the sheet's hover delay for this element.
    void RequestHover();
    TMessagesSignElement* MessagesSign() const { return m_messagesSign.get(); }
    // Creates, moves or drops the messages sign as the element's state asks.
    void RefreshMessagesSign();

    // --- virtual protocol -------------------------------------------------------
    virtual void BoundsChanged(const QRect& oldRect, int oldDescent);
    virtual bool AllowsChildVisible(const TVisualElement* child) const;
    virtual bool ComputeDimmed() const;
    virtual bool ComputeInMarked() const;
    virtual bool ComputeVisible() const;
    virtual void ChildBoundsChanged(TVisualElement* child, const QRect& oldRect, int oldDescent);
    virtual void ChildDimmedChanged(TVisualElement*) {}
    virtual void ChildVisibleChanged(TVisualElement*) {}
    virtual void ChildMarkChanged(TVisualElement* child);
    virtual void DisabledChanged();
    virtual bool ContainsPoint(QPoint point) const;
    virtual bool Paste() { return false; }
    virtual void FocusEntered();
    virtual void FocusLeaving();
    // Kind 0 is no caret; rect is in the element's coordinates.
    virtual void GetCaret(int& kind, QRect& rect) const;
    virtual void GetInsets(QMargins& insets) const;
    virtual void GetPaintRect(QRect& rect) const;
    // When only the height changes from oldHeight to the current one: how many
    // pixels above the lower of the two bottom edges the element's own painting
    // changes, or -1 for all of it (the answer of an element that does not
    // know). Children and content that move invalidate themselves.
    virtual int HeightChangeBand(int oldHeight) const;
    // The same when only the width changes: how many pixels left of the nearer
    // of the two right edges, or -1.
    virtual int WidthChangeBand(int oldWidth) const;
    virtual TVisualElement* NextVisualChild(TVisualElement* current, bool forward) const;
    virtual TVisualElement* FocusParent() const;
    virtual void InsertVisualChild(TVisualElement* child, TVisualElement* before);
    virtual void MoveVisualChild(TVisualElement* child, TVisualElement* before);
    virtual void RemoveVisualChild(TVisualElement* child);
    virtual void DimmedChanged();
    virtual void InMarkedChanged();
    virtual void VisibleChanged();
    virtual void PaintChild(TSheetCanvas& canvas, TPaintFlags flags, TVisualElement& child);
    virtual void PaintChildren(TSheetCanvas& canvas, TPaintFlags flags);
    virtual void PaintBackground(TSheetCanvas&, TPaintFlags) {}
    virtual void PaintDimmed(TSheetCanvas& canvas);
    virtual void PaintHighlight(TSheetCanvas& canvas);
    virtual void PaintSelection(TSheetCanvas& canvas);
    virtual void AbsolutePositionChanged();
    virtual void FinishEdit() {}
    virtual void Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged);
    virtual void LeavingSheet();
    // In a text, the element wants a line of its own (its palette item says so).
    virtual bool StandsOnOwnLine() const { return false; }
    virtual bool CanDelete() const { return false; }
    virtual bool CanCopyAsText() const { return false; }
    virtual bool CanCopy() const { return false; }
    virtual bool CanPaste() const;
    virtual void Delete() {}
    virtual void CopyAsText() {}
    virtual void Copy() {}
    virtual int CursorAt(QPoint) const { return 0; }
    // Files dropped on the element; answer true when it took them.
    virtual bool AcceptFiles(const QStringList&) { return false; }
    virtual void FocusFirst();
    virtual TVisualElement* FindFocusable(const TFocusSearch& search);
    virtual void GetHint(QString& text) const;
    virtual void GetMaxSize(const TVisualElement* child, QSize& size) const;
    // point is in the element's coordinates; containers that lay out rows may
    // use it to choose the neighbour nearest to it.
    virtual TVisualElement* NextFocusable(TFocusAxis axis, bool forward, QPoint point);
    // One step of Find: searches the element from where mode says and answers
    // whether it found (and selected) a match. Otherwise next is the element to
    // search after it, or nullptr when the search is over. The base finds
    // nothing and hands on to NextInSearch; elements with text search their
    // text first, and may hand on to an element inside them.
    virtual bool FindNext(TFindStart mode, const TFindData& data, TVisualElement*& next,
                          bool forward);
    // The next focusable element in the direction, or nullptr when that lies
    // outside the search's scope.
    TVisualElement* NextInSearch(const TFindData& data, bool forward = true);
    // Answer true when the key was consumed.
    virtual bool KeyDown(TKey, TShiftState) { return false; }
    virtual bool KeyPress(QChar) { return false; }
    virtual bool KeyUp(TKey, TShiftState) { return false; }
    virtual void Click() {}
    virtual void DoubleClick() {}
    virtual void MouseDown(QPoint point, TMouseButton button, TShiftState shift, TClickKind kind);
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void MouseMove(QPoint, TShiftState) {}
    virtual void MouseUp(QPoint point, TMouseButton button, TShiftState shift);
    // The capture was taken away (Escape); the element drops what the drag began.
    virtual void CaptureCancelled() {}
    virtual void PaintOverlay(TSheetCanvas&) {}
    virtual void GetFocusData(QString& text) const;
    virtual void SelectAll() {}
    virtual void SetFocus(const QString& focusData, QPoint point);
    // Showing child needs this element to change (a collapsed container expands).
    virtual void RevealChild(TVisualElement*) {}
    // The hover delay passed with the mouse resting on this element.
    virtual void HoverElapsed();

    // --- the palette --------------------------------------------------------------
    // The base handles the Disabled item: an undoable switch to the opposite state.
    virtual void ExecutePaletteItem(TPaletteItem& item, const QString& argument);
    // The Disabled item when the element can be disabled, then the items that
    // insert the classes that may stand here.
    virtual void CollectPaletteItems(std::vector<TPaletteItem*>& items);
    // Asked by a part for its owner's additions; passed up by parts.
    virtual void CollectPartPaletteItems(TElement* part, std::vector<TPaletteItem*>& items);
    // Items of its own for its marked children; nothing by default.
    virtual void CollectMarkedChildrenPaletteItems(std::vector<TPaletteItem*>&) {}
    // The Disabled item is checked while the element is disabled.
    virtual void GetPaletteItemState(const TPaletteItem& item, TPaletteItemState& state) const;
    // How the palette window shows an item; a part asks its owner.
    virtual void TunePaletteItem(const TPaletteItem& item, TPaletteItemTune& tune);
    virtual void TunePartPaletteItem(TElement* part, const TPaletteItem& item,
                                     TPaletteItemTune& tune);
    void SetVisualParent(TVisualElement* parent, TVisualElement* before = nullptr);
    // Recompute one derived state and, when it changed, call its *Changed hook;
    // a container calls UpdateVisible on a child when it starts or stops letting
    // it be visible.
    void UpdateDimmed();
    void UpdateInMarked();
    void UpdateVisible();
    void UpdateDerivedStates();

    // Paints the element and its subtree; the canvas is in the parent's
    // coordinates and already clipped.
    void Paint(TSheetCanvas& canvas, TPaintFlags flags);

protected:
    void SetVisualOptions(TVisualOptions options) { m_visualOptions = options; }
    void ValidityChanged() override;

private:
    // What a size change along axis invalidates: the old and the new paint
    // rectangle united, cut to the band at their nearer far edge when band is
    // not negative.
    void InvalidateSizeChange(const QRect& oldPaintRect, Qt::Orientation axis, int band);
    friend class TSheet;
    void SetVisualBits(TVisualState bits, bool on);
    // The first focusable element after this one, searching outward through the
    // visual ancestors.
    TVisualElement* FocusableOutside(const TFocusSearch& search);
    void AssignSheet(TSheet* sheet);
    void UpdateInArrangeRoot();

    TSheet* m_sheet = nullptr;
    TVisualElement* m_visualParent = nullptr;
    TVisualElement* m_firstVisualChild = nullptr;
    TVisualElement* m_lastVisualChild = nullptr;
    TVisualElement* m_nextVisualSibling = nullptr;
    TVisualElement* m_prevVisualSibling = nullptr;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_descent = 3;
    TVisualState m_visualState = 0;
    TVisualOptions m_visualOptions = 0;
    std::unique_ptr<TMessagesSignElement> m_messagesSign;

public:
    // The link accessors of the visual child list.
    struct VisualLinks;
};

// Floats on the sheet element beside an element with warnings or errors; the
// element owns it. Mouse-transparent, so clicks reach what lies below.
class TMessagesSignElement final : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TMessagesSignElement(TVisualElement& element);

    TVisualElement& Element() const { return m_element; }
    // The error sign for invalid content (level 5), the need-value sign otherwise.
    TSheetThemeElement SignThemeElement() const;
    // Takes its place beside the element again.
    void Reposition();

    void GetHint(QString& text) const override;
    void PaintBackground(TSheetCanvas& canvas, TPaintFlags flags) override;

private:
    TVisualElement& m_element;
};
