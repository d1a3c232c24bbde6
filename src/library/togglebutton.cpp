/*
 * Keeps one Boolean in a button, reads and writes it under a single attribute name, and flips it
 * through an undoable operation. Loading, doing and undoing all end in ApplyState, which the
 * concrete button supplies, so a state change takes the same path wherever it comes from.
 * RunToggle asks the button for an operation, and a TToggleOperation notes the old state just
 * before it sets the new one.
 */
#include "library/togglebutton.h"

#include "elements/elementclass.h"
#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "markup/knot.h"

// --- TToggleButtonElement --------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TToggleButtonElement, TCustomButtonElement)

TToggleButtonElement::TToggleButtonElement(TScheme* scheme) : TCustomButtonElement(scheme)
{
    SetOptions(Options() | eoInOwnerKnot | eoTracked);
    SetVisualOptions(VisualOptions() | voFocusable);
}

QString TToggleButtonElement::StateAttributeName(const TSchemeFiler& filer)
{
    // "Value" is the fallback; when the state lives in the owner's knot, KnotName may replace it
    // with a name of the part's own.
    QString name = QStringLiteral("Value");
    if (StoredInOwnerKnot(filer))
        KnotName(filer, name);
    return name;
}

bool TToggleButtonElement::ReadState(TKnot& knot, const QString& name) const
{
    return knot.ReadBool(name, m_defaultState);
}

void TToggleButtonElement::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TCustomButtonElement::LoadFrom(loader, knot);
    if (!StoresState(loader))
        return;
    // An absent attribute still leads to ApplyState, with the default, so an earlier state does
    // not survive a load.
    ApplyState(ReadState(knot, StateAttributeName(loader)));
}

void TToggleButtonElement::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TCustomButtonElement::SaveTo(saver, knot);
    // With a default of true, a state of false is written, while true writes nothing and reads
    // back as the default.
    if (StoresState(saver) && m_state != m_defaultState)
        knot.WriteBool(StateAttributeName(saver), m_state);
}

void TToggleButtonElement::GetCaret(int& kind, QRect& rect) const
{
    kind = 1;
    rect = ClientRect();
}

void TToggleButtonElement::Rearrange(bool force, bool& changed, bool& widthChanged,
                                     bool& heightChanged)
{
    TCustomButtonElement::Rearrange(force, changed, widthChanged, heightChanged);
    // Taken after the base call, so the comparison below sees just what Measure changed; the base
    // class has already reported its own changes.
    const QSize oldSize = BoundsRect().size();
    if (!Measure())
        return;
    changed = true;
    widthChanged = widthChanged || Width() != oldSize.width();
    heightChanged = heightChanged || Height() != oldSize.height();
}

void TToggleButtonElement::RunToggle()
{
    // An operation finds its element through the scheme; without one there is
    // nothing to undo with, and the switch just happens.
    if (!Scheme()) {
        ApplyState(!m_state);
        return;
    }
    // The target state is fixed here, before the operation runs.
    TOperation::Run(CreateToggleOperation(!m_state), Scheme()->UndoRedo());
}

// --- TToggleOperation ------------------------------------------------------------------------

TToggleOperation::TToggleOperation(TToggleButtonElement& button, bool newState)
    : TElementOperation(button, TBracketMessages::No), m_newState(newState)
{
}

void TToggleOperation::Apply(TElement& element)
{
    TElementOperation::Apply(element);
    if (auto* button = dynamic_cast<TToggleButtonElement*>(&element)) {
        // Must be read before ApplyState overwrites it; Unapply has no other source for the old
        // value.
        m_oldState = button->State();
        button->ApplyState(m_newState);
    }
}

void TToggleOperation::Unapply(TElement& element)
{
    TElementOperation::Unapply(element);
    if (auto* button = dynamic_cast<TToggleButtonElement*>(&element))
        button->ApplyState(m_oldState);
}
