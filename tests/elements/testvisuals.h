/*
 * Supplies the visual boxes, the notification recorder and the ready-made sheet that the element
 * tests share. A test sets a box's answers through its public fields, drives the sheet, then reads
 * back what the box counted, stored or appended to the string behind its log pointer. Boxes may
 * point at the same string, so the order of calls across boxes becomes text that can be compared.
 * The recorder subscribes to a sheet for its own lifetime, so that sheet must outlive it. The box
 * tree has fixed coordinates, and tests use them as plain numbers.
 */
#pragma once

#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "elements/visualelement.h"

#include <QRegion>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A visual element for sheet tests: options, hidden children and the answers
// of its hooks are set by the test; what it hears is written to a shared log.
class TTestBox : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TTestBox(std::string name = {}, TVisualOptions options = 0)
        : TVisualElement(nullptr), name(std::move(name))
    {
        SetVisualOptions(options);
    }

    std::string name;
    // Not owned. While it is null, Log writes nothing; boxes given the same string leave one
    // interleaved record.
    std::string* log = nullptr;
    std::set<const TVisualElement*> hiddenChildren;
    // KeyDown answers true for the keys in this set and false for the rest.
    std::set<TKey> consumedKeys;
    int cursor = 0;
    int caretKind = 0;
    QRect caretRect;
    QString focusData;    // answered by GetFocusData
    QString focusDataSet; // received by SetFocus
    int clicks = 0;
    int doubleClicks = 0;
    // The start value lets a test tell "no press yet" from a press at (0, 0).
    QPoint lastMouseDown{-1, -1};
    QString typed;

    // Log("down") on box a appends "down(a) ", with the space that separates it from the next
    // entry.
    void Log(const std::string& what)
    {
        if (log)
            *log += what + "(" + name + ") ";
    }
    void SetOptionsForTest(TVisualOptions options) { SetVisualOptions(options); }
    // The set has to change before UpdateVisible, because AllowsChildVisible answers from it.
    void HideChild(TVisualElement* child, bool hidden)
    {
        if (hidden)
            hiddenChildren.insert(child);
        else
            hiddenChildren.erase(child);
        child->UpdateVisible();
    }
    // Places the box under parent (in both trees) with the given rectangle.
    TTestBox* Place(TVisualElement* parent, int left, int top, int width, int height)
    {
        // The sheet element becomes the visual parent alone, so a box placed directly on the sheet
        // stays with whoever created it. A box that already has a node parent keeps it.
        if (parent && !Parent() && !dynamic_cast<TSheetElement*>(parent))
            MoveTo(parent, nullptr);
        SetVisualParent(parent);
        // SetBounds takes the descent third and the height before the width, the reverse of Place.
        // Handing back the current descent leaves it unchanged.
        SetBounds(left, top, Descent(), height, width);
        return this;
    }

    bool AllowsChildVisible(const TVisualElement* child) const override
    {
        return !hiddenChildren.count(child);
    }
    int CursorAt(QPoint) const override { return cursor; }
    void GetCaret(int& kind, QRect& rect) const override
    {
        kind = caretKind;
        rect = caretRect;
    }
    void GetFocusData(QString& text) const override { text = focusData; }
    void SetFocus(const QString& data, QPoint point) override
    {
        focusDataSet = data;
        TVisualElement::SetFocus(data, point);
    }
    bool KeyDown(TKey key, TShiftState) override { return consumedKeys.count(key) > 0; }
    bool KeyPress(QChar character) override
    {
        typed += character;
        return true;
    }
    void Click() override
    {
        ++clicks;
        Log("click");
    }
    void DoubleClick() override { ++doubleClicks; }
    // Logs before calling the base class, so entries caused by the base call come after "down".
    void MouseDown(QPoint point, TMouseButton button, TShiftState shift, TClickKind kind) override
    {
        lastMouseDown = point;
        Log("down");
        TVisualElement::MouseDown(point, button, shift, kind);
    }
    // Moves are not passed to the base class, unlike presses and releases.
    void MouseMove(QPoint, TShiftState) override { Log("move"); }
    void MouseUp(QPoint point, TMouseButton button, TShiftState shift) override
    {
        Log("up");
        TVisualElement::MouseUp(point, button, shift);
    }
    void MouseEnter() override { Log("enter"); }
    void MouseLeave() override { Log("leave"); }
    void FocusLeaving() override
    {
        Log("leaving");
        TVisualElement::FocusLeaving();
    }
    void FocusEntered() override
    {
        Log("entered");
        TVisualElement::FocusEntered();
    }
    void PaintBackground(TSheetCanvas&, TPaintFlags) override { Log("paint"); }
};

// The same box under another class name.
class TTestOtherBox final : public TTestBox
{
    TESSEL_ELEMENT_CLASS
public:
    using TTestBox::TTestBox;
};

// Built on the first call and shared afterwards. The parent's class object is an argument, so it
// exists before this one.
inline const TElementClass& TTestBox::Class()
{
    static const TElementClass elementClass(QStringLiteral("TTestBox"), &TVisualElement::Class(),
                                            nullptr);
    return elementClass;
}

inline const TElementClass& TTestOtherBox::Class()
{
    static const TElementClass elementClass(QStringLiteral("TTestOtherBox"), &TTestBox::Class(),
                                            nullptr);
    return elementClass;
}

// Records the sheet's notifications in the order they arrive.
struct TSheetListener
{
    std::vector<TNotifyCode> codes;
    // Grows in step with repaintRegions: entry i of both comes from the same shRepaint.
    std::vector<QRect> repaints; // an empty rectangle stands for "everything"
    // What a bracket's repaint collected; empty outside a bracket.
    std::vector<QRegion> repaintRegions;
    std::vector<TNotifyParam> bringIntoViewParams;
    TSheet* sheet;

    explicit TSheetListener(TSheet& observed) : sheet(&observed)
    {
        sheet->AddNotify(TItfNotifyEvent::Bind<&TSheetListener::OnNotify>(this));
    }
    ~TSheetListener()
    {
        sheet->RemoveNotify(TItfNotifyEvent::Bind<&TSheetListener::OnNotify>(this));
    }
    // The sheet knows the listener by its address; a copy would have another address, never
    // registered, and would still try to remove it when destroyed.
    TSheetListener(const TSheetListener&) = delete;
    TSheetListener& operator=(const TSheetListener&) = delete;

    void OnNotify(TItfObject*, TNotifyCode code, TNotifyParam param, TNotifyParam param2)
    {
        codes.push_back(code);
        if (code == TSheet::shRepaint) {
            // Both parameters may be zero; otherwise they are addresses, and the values are copied
            // here so the record does not depend on the sender's objects.
            repaints.push_back(param ? *reinterpret_cast<const QRect*>(param) : QRect());
            repaintRegions.push_back(param2 ? *reinterpret_cast<const QRegion*>(param2)
                                            : QRegion());
        }
        if (code == TSheet::shBringIntoView)
            bringIntoViewParams.push_back(param);
    }
    int Count(TNotifyCode code) const { return int(std::count(codes.begin(), codes.end(), code)); }
    void Clear()
    {
        codes.clear();
        repaints.clear();
        repaintRegions.clear();
    }
};

// A sheet with one root box and, inside it:
//   a (10,10 100x30)   b (120,10 100x40) holding b1 (10,5 30x20)
//   d (10,60 50x30)    c (10,60 100x30, mouse-transparent, drawn over d)
// a, b, b1 and d are focusable.
struct TBoxTree
{
    // Declared before root and so destroyed after it: the boxes go while their sheet still exists.
    TSheet sheet;
    std::unique_ptr<TTestBox> root = std::make_unique<TTestBox>("root");
    // The plain pointers own nothing. Place hangs these boxes into the node tree below root, and
    // they are deleted with it.
    TTestBox* a = new TTestBox("a", voFocusable);
    TTestBox* b = new TTestBox("b", voFocusable);
    TTestBox* b1 = new TTestBox("b1", voFocusable);
    TTestBox* d = new TTestBox("d", voFocusable);
    TTestBox* c = new TTestBox("c", voMouseTransparent);

    TBoxTree()
    {
        // Descent 3, height 300, width 400.
        sheet.SheetElement().SetBounds(0, 0, 3, 300, 400);
        root->Place(&sheet.SheetElement(), 10, 10, 300, 200);
        a->Place(root.get(), 10, 10, 100, 30);
        b->Place(root.get(), 120, 10, 100, 40);
        b1->Place(b, 10, 5, 30, 20);
        d->Place(root.get(), 10, 60, 50, 30);
        // Comes after d among root's visual children, which puts it on top where the two overlap.
        c->Place(root.get(), 10, 60, 100, 30);
    }
};

