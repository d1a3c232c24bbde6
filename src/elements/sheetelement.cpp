#include "elements/sheetelement.h"

#include "elements/sheet.h"
#include "render/sheetcanvas.h"

const TElementClass& TPanelElement::Class()
{
    static const TElementClass elementClass(QStringLiteral("TPanelElement"),
                                            &TVisualElement::Class(), nullptr);
    return elementClass;
}

TPanelElement::TPanelElement(TScheme* scheme, TSheetThemeElement backgroundElement)
    : TVisualElement(scheme), m_backgroundElement(backgroundElement)
{
}

void TPanelElement::PaintBackground(TSheetCanvas& canvas, TPaintFlags)
{
    canvas.DrawThemeFrame(m_backgroundElement, ClientRect());
}

const TElementClass& TSheetElement::Class()
{
    static const TElementClass elementClass(QStringLiteral("TSheetElement"),
                                            &TPanelElement::Class(), nullptr);
    return elementClass;
}

// The sheet element belongs to the view, not to the document, so it takes no
// ID from a scheme and cannot be found among the document's elements.
TSheetElement::TSheetElement(TSheet& sheet) : TPanelElement(nullptr, steSheet), m_owningSheet(sheet)
{
}

void TSheetElement::GetMaxSize(const TVisualElement*, QSize& size) const
{
    size = m_owningSheet.MaxSize();
}
