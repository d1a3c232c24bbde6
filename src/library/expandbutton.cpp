/*
 * Implements a toggle button that shows whether its owner is expanded and whether there is data
 * behind it. A press runs the toggle through an operation object; ApplyState stores a new state
 * and notifies with a message. The picture combines three things: the state, the logic frame
 * option and an emptiness flag worked out from the controlled elements and the owner's answer.
 */
#include "library/expandbutton.h"

#include "elements/elementclass.h"
#include "elements/paletteitems.h"
#include "elements/schemefiler.h"
#include "elements/sheet.h"
#include "foundation/localization.h"
#include "render/sheetcanvas.h"

#include <algorithm>

TESSEL_CONCRETE_ELEMENT_CLASS(TExpandButton, TToggleButtonElement)

TExpandButton::TExpandButton(TScheme* scheme, TExpandStart start) : TToggleButtonElement(scheme)
{
    if (start == TExpandStart::Expanded) {
        m_expandOptions |= eboDefaultExpanded;
        // Default and current state are set together, so a new button starts out at its default.
        StoreDefaultState(true);
        StoreState(true);
    }
}

void TExpandButton::SetExpandOptions(TExpandButtonOptions options)
{
    if (options == m_expandOptions)
        return;
    m_expandOptions = options;
    StoreDefaultState(m_expandOptions & eboDefaultExpanded);
    RefreshState();
    // The two looks may differ in size, so the layout is marked when Measure reports a change.
    if (Measure())
        MarkForArrange(amSelf | amAncestors);
    Invalidate();
}

void TExpandButton::AddControlledElement(TElement* element)
{
    // Null and elements already registered are ignored.
    if (!element ||
        std::find(m_controlled.begin(), m_controlled.end(), element) != m_controlled.end())
        return;
    m_controlled.push_back(element);
    RefreshEmptiness();
}

void TExpandButton::RefreshEmptiness()
{
    // An element counts as empty when it is not tracked or has no value; with no controlled
    // elements the result is true.
    bool empty = std::all_of(m_controlled.begin(), m_controlled.end(), [](const TElement* element) {
        return !(element->Options() & eoTracked) || !element->HasValue();
    });
    if (empty && !IsDestroying()) {
        // The message carries the address of this local, which a receiver can set to false. It
        // starts as true, so without an answer the button stays empty. The address must not be
        // kept after the call.
        bool ownerEmpty = true;
        SendMessage(emIsExpandButtonEmpty, reinterpret_cast<TNotifyParam>(&ownerEmpty));
        empty = ownerEmpty;
    }
    if (empty == m_emptyLook)
        return;
    m_emptyLook = empty;
    Invalidate();
}

TSheetThemeElement TExpandButton::ThemeElement() const
{
    const bool logic = m_expandOptions & eboLogicFrameLook;
    TSheetThemeElement element;
    if (logic)
        element = IsExpanded() ? steLogicFrameExpanded : steLogicFrameCollapsed;
    else
        element = IsExpanded() ? steExpanded : steCollapsed;
    // Each picture's "data" variant follows it.
    return m_emptyLook ? element : TSheetThemeElement(element + 1);
}

void TExpandButton::ApplyState(bool state)
{
    // An unchanged state sends no message and causes no repaint.
    if (state == State())
        return;
    StoreState(state);
    RefreshState();
    if (!IsDestroying())
        SendMessage(emExpandedChanged);
    Invalidate();
}

void TExpandButton::Press()
{
    // The sound is chosen before the toggle runs, while IsExpanded still tells the old state.
    PlaySheetSound(Sheet(), IsExpanded() ? QStringLiteral("diExpandButtonCollapseSound")
                                         : QStringLiteral("diExpandButtonExpandSound"));
    RunToggle();
}

bool TExpandButton::StoresState(const TSchemeFiler& filer) const
{
    return !(filer.Options() & foNoPositions);
}

std::unique_ptr<TElementOperation> TExpandButton::CreateToggleOperation(bool newState)
{
    return std::make_unique<TExpandButtonOperation>(*this, newState);
}

bool TExpandButton::Measure()
{
    TSheetCanvas* canvas = Sheet() ? Sheet()->Canvas() : nullptr;
    if (!canvas)
        return false;
    // The collapsed picture is measured in both states, so toggling does not change the button's
    // size.
    const QSize size = canvas->PieceSize(
        (m_expandOptions & eboLogicFrameLook) ? steLogicFrameCollapsed : steCollapsed);
    return SetBounds(Left(), Top(), Descent(), size.height(), size.width());
}

void TExpandButton::PaintBackground(TSheetCanvas& canvas, TPaintFlags)
{
    canvas.DrawThemeImage(ThemeElement(), QPoint(0, 0));
}

int TExpandButton::CursorAt(QPoint) const
{
    return kExpandButtonCursor;
}

void TExpandButton::GetHint(QString& text) const
{
    text = LoadString(2605);
}
