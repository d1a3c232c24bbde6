/*
 * Sets up an element that takes any text and stretches over the sheet, with the sheet's own
 * padding as insets.
 */
#include "textor/codemoderoot.h"

#include "elements/sheet.h"
#include "render/sheetcanvas.h"

TESSEL_CONCRETE_ELEMENT_CLASS(TSchemeCodeModeRoot, TTextorElement)

TSchemeCodeModeRoot::TSchemeCodeModeRoot(TScheme* scheme) : TTextorElement(scheme)
{
    SetCharOptions(tcoAnyText);
    SetBehaviour(tbIdentifierWords | tbFixedFont | tbFillHeight | tbStretchWidth |
                 tbFillParentHeight);
}

void TSchemeCodeModeRoot::GetInsets(QMargins& insets) const
{
    // Stays zero while there is no sheet or canvas.
    insets = QMargins();
    if (Sheet() && Sheet()->Canvas())
        insets = Sheet()->Canvas()->ElementPadding(steSheet);
}
