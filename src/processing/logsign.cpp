/*
 * Draws the level sign of a log line and keeps its kind in the document's markup. The kind is
 * stored as a plain number and becomes a picture only when painting, through ImageIndexOf. All
 * signs share one image list, which also gives them their size.
 */
#include "processing/logsign.h"

#include "elements/elementclass.h"
#include "markup/knot.h"
#include "render/classimages.h"
#include "render/imagelist.h"
#include "render/sheetcanvas.h"

#include <limits>

namespace {

enum TLogImage { liHint = 0, liWarning = 1, liError = 2 };

} // namespace

const TImageList& LogImages()
{
    // Never deleted, so the list stays valid even while other statics are being destroyed.
    static TImageList* const images = [] {
        auto* list = new TImageList(9, 9);
        AddImageStripResource(*list, QStringLiteral("diLogImages"));
        return list;
    }();
    return *images;
}

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Sign, TVisualElement)

TElement_Sign::TElement_Sign(TScheme* scheme) : TVisualElement(scheme)
{
    const TImageList& images = LogImages();
    SetBounds(Left(), Top(), Descent(), images.Height(), images.Width());
}

int TElement_Sign::ImageIndexOf(int kind)
{
    switch (kind) {
    case 1:
        return liHint;
    case 2:
    case 4:
    case 5:
        return liWarning;
    case 3:
        return liError;
    default:
        return -1;
    }
}

void TElement_Sign::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TVisualElement::LoadFrom(loader, knot);
    // The limits span the whole qint32 range, so a kind without a picture is still held and
    // written back by SaveTo.
    m_kind = knot.ReadInteger(u"Kind", 0, std::numeric_limits<qint32>::min(),
                              std::numeric_limits<qint32>::max());
}

void TElement_Sign::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TVisualElement::SaveTo(saver, knot);
    knot.WriteInteger(QStringLiteral("Kind"), m_kind);
}

void TElement_Sign::PaintBackground(TSheetCanvas& canvas, TPaintFlags)
{
    const int index = ImageIndexOf(m_kind);
    // The count is checked as well, since the strip may hold fewer pictures than the enum names.
    if (index >= 0 && index < LogImages().Count())
        LogImages().Draw(canvas, 0, 0, index);
}

int TElement_Sign::CursorAt(QPoint point) const
{
    // A sign has no text positions of its own, so the parent answers for the point in its own
    // coordinates.
    if (TVisualElement* parent = VisualParent())
        return parent->CursorAt(LocalToParent(point));
    return 0;
}
