/*
 * Adds a caption and options to a toggle button's state, and measures and paints the box with its
 * caption. ApplyState stores a new value, calls Changed and then refreshes the display. Changes
 * that may alter the size go through Remeasure, which also asks for arranging, while the others
 * just repaint. Measure and PaintBackground share ShownCaption and the same box size, so the space
 * reserved matches what is drawn.
 */
#include "library/checkboxfield.h"

#include "elements/dropdown.h"
#include "elements/elementclass.h"
#include "elements/paletteitems.h"
#include "elements/sheet.h"
#include "markup/knot.h"
#include "render/devicecontext.h"
#include "render/sheetcanvas.h"

#include <cmath>

TESSEL_CONCRETE_ELEMENT_CLASS(TCheckBoxField, TToggleButtonElement)

TCheckBoxField::TCheckBoxField(TScheme* scheme) : TToggleButtonElement(scheme)
{
}

void TCheckBoxField::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    Remeasure();
}

void TCheckBoxField::SetCheckBoxOptions(TCheckBoxOptions options)
{
    if (options == m_checkBoxOptions)
        return;
    m_checkBoxOptions = options;
    // Stores just the default here; SetDefault stores the current value along with it.
    StoreDefaultState(m_checkBoxOptions & cboDefaultChecked);
    Remeasure();
    RefreshState();
}

void TCheckBoxField::SetDefault(bool checked)
{
    // Touches one bit and keeps the other: options 2 become 3 when checked and 2 again when not.
    m_checkBoxOptions = checked ? (m_checkBoxOptions | cboDefaultChecked)
                                : (m_checkBoxOptions & ~cboDefaultChecked);
    StoreDefaultState(checked);
    StoreState(checked);
    Remeasure();
    RefreshState();
}

QString TCheckBoxField::ShownCaption() const
{
    if ((m_checkBoxOptions & cboCaptionOnlyWhenChecked) && !Value())
        return QString();
    return m_caption;
}

void TCheckBoxField::ApplyState(bool state)
{
    // Setting the value it already has does not run Changed.
    if (state == State())
        return;
    StoreState(state);
    Changed();
    // With this option the caption comes and goes with the value, so the width changes; otherwise
    // both states take the same space and a repaint is enough.
    if (m_checkBoxOptions & cboCaptionOnlyWhenChecked)
        Remeasure();
    else
        Invalidate();
}

// Just the present but empty attribute is decided here; a missing one or one with text is left to
// the base class.
bool TCheckBoxField::ReadState(TKnot& knot, const QString& name) const
{
    if (TKnotParam* param = knot.FindAttribute(name); param && param->AsText().isEmpty())
        return true;
    return TToggleButtonElement::ReadState(knot, name);
}

void TCheckBoxField::Press()
{
    if (IsReadOnly()) {
        SystemBeep();
        return;
    }
    PlaySheetSound(Sheet(), QStringLiteral("diClassesValueSound"));
    RunToggle();
}

std::unique_ptr<TElementOperation> TCheckBoxField::CreateToggleOperation(bool newState)
{
    return std::make_unique<TCheckBoxOperation>(*this, newState);
}

// Without a sheet or canvas there is nothing to measure with, and the false result keeps Remeasure
// from asking for an arrange.
bool TCheckBoxField::Measure()
{
    TSheetCanvas* canvas = Sheet() ? Sheet()->Canvas() : nullptr;
    if (!canvas)
        return false;
    // The checked image stands for both states, so toggling does not change the box size.
    const QSize size = canvas->MeasureValueContent(
        steCheckBox, canvas->PieceSize(steCheckBoxChecked), ShownCaption());
    const QFontMetricsF metrics =
        TDeviceContextManager::Instance().Metrics(canvas->Font(TCanvasFont::Value));
    // Rounded up to whole pixels, so a descent of 3.2 becomes 4.
    const int descent = int(std::ceil(metrics.descent()));
    return SetBounds(Left(), Top(), descent, size.height(), size.width());
}

void TCheckBoxField::Remeasure()
{
    if (Measure())
        MarkForArrange(amSelf | amAncestors);
    // Needed even when the size stays the same, since another caption may have equal bounds.
    Invalidate();
}

void TCheckBoxField::PaintBackground(TSheetCanvas& canvas, TPaintFlags)
{
    canvas.DrawThemeFrame(steCheckBox, ClientRect());
    const QRect box = canvas.DrawValueContent(steCheckBox, ClientRect(), ShownCaption(),
                                              canvas.PieceSize(steCheckBoxChecked));
    canvas.DrawThemeImage(Value() ? steCheckBoxChecked : steCheckBoxUnchecked, box.topLeft());
}
