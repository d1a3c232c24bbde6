#pragma once

#include "elements/customelements.h"
#include "elements/schemeoperations.h"

#include <QString>

class TKnot;
class TSchemeFiler;

// A button with one Boolean state that a press inverts through the undo stack:
// the check box and the expand button. It is a tracked part stored in its
// owner's knot: the state is written only when it differs from the default, as
// "1" or "0", in the owner's attribute named after the part's role (else in
// "Value"). It counts as empty while it holds its default.
class TToggleButtonElement : public TCustomButtonElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TToggleButtonElement(TScheme* scheme);

    bool State() const { return m_state; }
    bool DefaultState() const { return m_defaultState; }
    // Sets the state without an undo record and refreshes what shows it.
    virtual void ApplyState(bool state) = 0;

    bool HasValue() const override { return m_state != m_defaultState; }
    bool IsDefault() const override { return m_state == m_defaultState; }
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;
    // Caret kind 1 over the whole button.
    void GetCaret(int& kind, QRect& rect) const override;
    // Measures the button on its sheet.
    void Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged) override;

protected:
    void StoreState(bool state) { m_state = state; }
    void StoreDefaultState(bool state) { m_defaultState = state; }
    // Whether this filer reads and writes the state at all.
    virtual bool StoresState(const TSchemeFiler&) const { return true; }
    // The stored state read from the attribute name of knot; DefaultState when absent.
    virtual bool ReadState(TKnot& knot, const QString& name) const;
    // The inverted state as one undoable operation of the kind the button makes.
    virtual std::unique_ptr<TElementOperation> CreateToggleOperation(bool newState) = 0;
    void RunToggle();
    // Takes the size the sheet's canvas gives the button; true when it changed.
    virtual bool Measure() = 0;

private:
    QString StateAttributeName(const TSchemeFiler& filer);

    bool m_state = false;
    bool m_defaultState = false;
};

// Sets a toggle button's state: doing remembers the current state and applies
// the new one, undoing applies the remembered one.
class TToggleOperation : public TElementOperation
{
public:
    TToggleOperation(TToggleButtonElement& button, bool newState);

    bool NewState() const { return m_newState; }
    bool OldState() const { return m_oldState; }

protected:
    void Apply(TElement& element) override;
    void Unapply(TElement& element) override;

private:
    bool m_newState;
    bool m_oldState = false;
};
