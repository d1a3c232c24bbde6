#pragma once

#include "library/togglebutton.h"

#include <QString>

// The options of a check box.
using TCheckBoxOptions = quint8;
enum TCheckBoxOption : TCheckBoxOptions {
    cboDefaultChecked = 1,         // the default value is checked
    cboCaptionOnlyWhenChecked = 2, // the caption is drawn only while checked
};

// A check box with a caption beside the box. Enter, Space or a click inverts it
// as one undoable step, with the sheet's value sound; while read-only it beeps.
class TCheckBoxField : public TToggleButtonElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCheckBoxField(TScheme* scheme);

    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    TCheckBoxOptions CheckBoxOptions() const { return m_checkBoxOptions; }
    void SetCheckBoxOptions(TCheckBoxOptions options);
    // The owner's set-up: the default and the value together.
    void SetDefault(bool checked);
    bool Value() const { return State(); }
    // Not undoable: stores the value and runs the value-changed step.
    void SetValue(bool checked) { ApplyState(checked); }
    // The caption as drawn: empty while unchecked with cboCaptionOnlyWhenChecked.
    QString ShownCaption() const;

    void ApplyState(bool state) override;
    void Press() override;
    void PaintBackground(TSheetCanvas& canvas, TPaintFlags flags) override;

protected:
    // An attribute that is present but empty reads as checked.
    bool ReadState(TKnot& knot, const QString& name) const override;
    std::unique_ptr<TElementOperation> CreateToggleOperation(bool newState) override;
    // The caption and the box in the check box frame.
    bool Measure() override;

private:
    // Measures again and asks the owner to arrange the new size.
    void Remeasure();

    QString m_caption;
    TCheckBoxOptions m_checkBoxOptions = 0;
};

class TCheckBoxOperation final : public TToggleOperation
{
public:
    using TToggleOperation::TToggleOperation;
};
