#include "textor/codemoderoot.h"

#include "elements/sheet.h"
#include "render/sheetcanvas.h"

const TElementClass& TSchemeCodeModeRoot::Class()
{
    static const TElementClass elementClass(QStringLiteral("TSchemeCodeModeRoot"),
                                            &TTextorElement::Class(),
                                            &CreateElementOf<TSchemeCodeModeRoot>);
    return elementClass;
}

TSchemeCodeModeRoot::TSchemeCodeModeRoot(TScheme* scheme) : TTextorElement(scheme)
{
    SetCharOptions(tcoAnyText);
    SetBehaviour(tbIdentifierWords | tbFixedFont | tbFillHeight | tbStretchWidth |
                 tbFillParentHeight);
}

void TSchemeCodeModeRoot::GetInsets(QMargins& insets) const
{
    insets = QMargins();
    if (Sheet() && Sheet()->Canvas())
        insets = Sheet()->Canvas()->ElementPadding(steSheet);
}
