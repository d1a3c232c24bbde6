/*
 * Builds a collapsible group whose title line holds the expand button and an editable caption,
 * with a text container below it. The button's state steers the layout: BuildTitle adds the
 * container, GetInsets gives margins and PaintBackground draws the frame line only while the group
 * is expanded. The header leaves PaintFrame empty, so the frame is drawn with the background
 * instead.
 */
#include "library/logicframe.h"

#include "elements/elementclass.h"
#include "elements/sheet.h"
#include "foundation/localization.h"
#include "library/expandbutton.h"
#include "render/sheetcanvas.h"

#include <algorithm>

TESSEL_CONCRETE_ELEMENT_CLASS(TLogicFrameCaptionField, TCustomCommentElement)

TLogicFrameCaptionField::TLogicFrameCaptionField(TScheme* scheme) : TCustomCommentElement(scheme)
{
    SetBehaviour(Behaviour() | tbWideWhenEmpty | tbMaxWidth480);
}

void TLogicFrameCaptionField::GetHint(QString& text) const
{
    text = LoadString(2824);
}

TESSEL_CONCRETE_ELEMENT_CLASS(TLogicFrameContentContainer, TTitledTextContainer)

TLogicFrameContentContainer::TLogicFrameContentContainer(TScheme* scheme)
    : TTitledTextContainer(scheme)
{
    SetBehaviour(Behaviour() | tbDelegateToContainer);
}

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_LogicFrame, TTitledElementWithContent)

TElement_LogicFrame::TElement_LogicFrame(TScheme* scheme)
    : TTitledElementWithContent(scheme, TLogicFrameContentContainer::Class())
{
    // The button has to exist before the next two lines use it.
    CreateExpandButton(true);
    ExpandButton()->AddControlledElement(ContentContainer());
    ExpandButton()->SetExpandOptions(ExpandButton()->ExpandOptions() | eboLogicFrameLook);
    m_caption = CreatePart<TLogicFrameCaptionField>(this);
    m_caption->SetVisualParent(this);
}

void TElement_LogicFrame::BuildTitle(TTitleWriter& writer)
{
    writer.AddSpace(2);
    TTitledElement::BuildTitle(writer);
    writer.AddElement(m_caption, TTitleAlignment::Middle);
    if (IsExpanded()) {
        writer.AddSpace(8);
        writer.EndLine();
        writer.AddContainer(ContentContainer());
    }
}

void TElement_LogicFrame::GetInsets(QMargins& insets) const
{
    if (IsExpanded())
        TTitledElementWithContent::GetInsets(insets);
    else
        insets = QMargins();
}

void TElement_LogicFrame::PaintBackground(TSheetCanvas& canvas, TPaintFlags flags)
{
    TTitledElementWithContent::PaintBackground(canvas, flags);
    if (IsExpanded()) {
        // The frame line runs through the middle of the caption.
        QRect frame = ClientRect();
        // setTop keeps the bottom edge, so the frame gets shorter instead of moving: a caption at
        // 2 with a line height of 16 puts the line at 10.
        frame.setTop(m_caption->Top() + m_caption->LineHeight() / 2);
        canvas.DrawThemeFrame(steLogicFrame, frame);
    }
    // The title strip is drawn after the frame so that it covers the line behind the button and
    // caption. It spans the higher top and the lower bottom of the two.
    const TExpandButton& button = *ExpandButton();
    const QRect title(
        QPoint(button.Left(), std::min(button.Top(), m_caption->Top())),
        QPoint(m_caption->BoundsRect().right(),
               std::max(button.BoundsRect().bottom(), m_caption->BoundsRect().bottom())));
    canvas.DrawThemeFrame(steComment, title);
}

void TElement_LogicFrame::PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name)
{
    // The null test keeps a null part from matching a caption that is not created yet.
    if (part && part == m_caption) {
        name = QStringLiteral("Caption");
        return;
    }
    TTitledElementWithContent::PartKnotName(part, filer, name);
}

bool TElement_LogicFrame::SaveSpecially(TSchemeSaver& saver, TKnot& knot)
{
    Content().WriteContent(saver, knot);
    return true;
}
