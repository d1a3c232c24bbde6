#pragma once

#include "benchtext.h"

#include "elements/scheme.h"
#include "elements/sheet.h"
#include "foundation/undoredo.h"
#include "render/sheetsettings.h"
#include "textor/textorelement.h"

// A scheme whose root is one framed content text of paragraphs of ordinary
// words, edited through its own undo list, and the sheet that shows it. Who
// puts the text on the sheet takes it off again before the fixture goes.
struct TLongText
{
    explicit TLongText(int paragraphs)
    {
        scheme.SetUndoRedo(&undo);
        text.SetCharOptions(tcoAnyText);
        text.SetBehaviour(tbContent | tbContainerFrame | tbMaxWidth720);
        text.SetValue(ParagraphsOfWords(paragraphs));
    }
    ~TLongText() { scheme.SetUndoRedo(nullptr); }

    TSheetSettings settings{nullptr};
    TScheme scheme{&TTextorElement::Class(), QStringLiteral("Text")};
    TUndoRedo undo;
    TTextorElement& text = *static_cast<TTextorElement*>(scheme.Root());
    TSheet sheet{&scheme, &settings};
};
