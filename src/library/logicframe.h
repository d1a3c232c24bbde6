#pragma once

#include "library/commentelements.h"
#include "library/titledelement.h"
#include "library/titledtextcontainer.h"

// The caption of a logic frame (the part "Caption"): comment text without
// margins or a frame of its own, drawn on the comment strip of the title.
class TLogicFrameCaptionField final : public TCustomCommentElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TLogicFrameCaptionField(TScheme* scheme);

    bool FrameThemeElement(TSheetThemeElement&) const override { return false; }
    void GetHint(QString& text) const override;
};

// The content of a logic frame: it takes what the frame's own container
// takes, and has no frame of its own.
class TLogicFrameContentContainer final : public TTitledTextContainer
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TLogicFrameContentContainer(TScheme* scheme);

    bool FrameThemeElement(TSheetThemeElement&) const override { return false; }
};

// A titled, collapsible group with a caption ("LogicFrame"), used to arrange
// a document like folders. Its frame line runs through the middle of the
// caption; collapsed it shows only the button and the caption. A copy made
// for generation holds its content in its place, without the frame.
class TElement_LogicFrame final : public TTitledElementWithContent
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_LogicFrame(TScheme* scheme);

    TLogicFrameCaptionField& Caption() const { return *m_caption; }
    TLogicFrameContentContainer& Content() const
    {
        return *static_cast<TLogicFrameContentContainer*>(ContentContainer());
    }

    TSheetThemeElement FrameElement() const override { return steLogicFrame; }
    void BuildTitle(TTitleWriter& writer) override;
    void PaintFrame(TSheetCanvas&, const QRect&) override {}
    void PaintBackground(TSheetCanvas& canvas, TPaintFlags flags) override;
    void GetInsets(QMargins& insets) const override;
    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override;
    bool SaveSpecially(TSchemeSaver& saver, TKnot& knot) override;
    bool CanCopy() const override { return true; }

private:
    TLogicFrameCaptionField* m_caption = nullptr;
};
