#pragma once

#include "library/togglebutton.h"

#include <vector>

// The options of an expand button.
using TExpandButtonOptions = quint8;
enum TExpandButtonOption : TExpandButtonOptions {
    eboDefaultExpanded = 1, // the default state is expanded
    eboLogicFrameLook = 2,  // drawn with the logic frame's pictures
};

// Messages an expand button sends to its owner.
enum TExpandButtonMessage : TNodeMessage {
    // The state changed: the owner arranges its details again.
    emExpandedChanged = 8,
    // The controlled elements are all empty; param1 points to a bool (true) that
    // the owner may set to false when it holds data of its own.
    emIsExpandButtonEmpty = 9,
};

// The mouse cursor over an expand button (the application registers its picture).
constexpr int kExpandButtonCursor = 2;

enum class TExpandStart { Collapsed, Expanded };

// The button with which a titled element shows or hides its details. Enter,
// Space or a click collapses or expands it as an undoable step that does not
// modify the document. It shows a "data" look while any element it controls
// holds a value. Its state is neither read nor written by filers with
// foNoPositions.
class TExpandButton : public TToggleButtonElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TExpandButton(TScheme* scheme, TExpandStart start = TExpandStart::Collapsed);

    bool IsExpanded() const { return State(); }
    // Not undoable: stores the state, tells the owner and repaints.
    void SetExpanded(bool expanded) { ApplyState(expanded); }
    TExpandButtonOptions ExpandOptions() const { return m_expandOptions; }
    void SetExpandOptions(TExpandButtonOptions options);

    // The owner adds the elements whose values decide the look; they must live
    // as long as the button (the owner's parts and content).
    void AddControlledElement(TElement* element);
    const std::vector<TElement*>& ControlledElements() const { return m_controlled; }
    // Looks at the controlled elements (and asks the owner) again.
    void RefreshEmptiness();
    // No controlled element holds a value, and the owner agreed.
    bool IsEmptyLook() const { return m_emptyLook; }
    // The picture drawn now.
    TSheetThemeElement ThemeElement() const;

    void ApplyState(bool state) override;
    void Press() override;
    void PaintBackground(TSheetCanvas& canvas, TPaintFlags flags) override;
    int CursorAt(QPoint point) const override;
    void GetHint(QString& text) const override;

protected:
    bool StoresState(const TSchemeFiler& filer) const override;
    std::unique_ptr<TElementOperation> CreateToggleOperation(bool newState) override;
    // The size of the collapsed picture.
    bool Measure() override;

private:
    TExpandButtonOptions m_expandOptions = 0;
    std::vector<TElement*> m_controlled;
    bool m_emptyLook = true;
};

// Collapses or expands a button. Undoable, but showing more or less of a
// document does not modify it.
class TExpandButtonOperation final : public TToggleOperation
{
public:
    using TToggleOperation::TToggleOperation;
    unsigned Flags() const override { return 0; }
};
