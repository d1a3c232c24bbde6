/*
 * Turns a palette item into a drag payload and back, and runs an item on the focused element. The
 * payload holds child positions from the palette's root downwards instead of a pointer, so reading
 * it back walks the tree as it is now and can fail at any step. Running collects the offer anew,
 * so an item shown or dragged earlier is judged by the element focused at that moment.
 */
#include "app/paletteitemdrag.h"

#include "elements/palette.h"
#include "elements/paletteitems.h"
#include "elements/sheet.h"

#include <QMimeData>
#include <QStringList>

#include <algorithm>
#include <optional>

QMimeData* PaletteItemMimeData(const TPaletteItem& item)
{
    QStringList path;
    const TNode* at = &item;
    while (at->Parent()) {
        // Prepending while climbing puts the outermost step first: the third child of the
        // palette's second child travels as "1/2".
        path.prepend(QString::number(at->SiblingIndex()));
        at = at->Parent();
    }
    auto* data = new QMimeData;
    data->setData(kPaletteItemMimeType, path.join(u'/').toLatin1());
    return data;
}

TPaletteItem* PaletteItemFromMimeData(const QMimeData& data, TPalette& palette)
{
    if (!data.hasFormat(kPaletteItemMimeType))
        return nullptr;
    const QStringList path =
        QString::fromLatin1(data.data(kPaletteItemMimeType)).split(u'/', Qt::SkipEmptyParts);
    TNode* at = &palette;
    for (const QString& step : path) {
        bool ok = false;
        const int index = step.toInt(&ok);
        if (!ok || index < 0)
            return nullptr;
        TNode* child = at->FirstChild();
        for (int i = 0; child && i < index; ++i)
            child = child->NextSibling();
        if (!child)
            return nullptr;
        at = child;
    }
    // An empty path leaves the walk at the palette itself, which is no item; a node of another
    // class becomes nullptr through the cast.
    return at == &palette ? nullptr : dynamic_cast<TPaletteItem*>(at);
}

TPaletteRunResult RunPaletteItemOnFocused(TSheet& sheet, TPaletteItem& item,
                                          const QString& subChoice)
{
    TVisualElement* focused = sheet.Focused();
    if (!focused)
        return TPaletteRunResult::NothingFocused;
    const TPaletteOffer offer = CollectOfferedItems(*focused);
    if (std::find(offer.items.begin(), offer.items.end(), &item) == offer.items.end())
        return TPaletteRunResult::NotOffered;
    auto* runnable = dynamic_cast<TSchemePaletteItem*>(&item);
    // An item that cannot be run by itself is answered as disabled too, whatever its state says.
    if (!runnable || !OfferedItemState(offer, item).enabled)
        return TPaletteRunResult::Disabled;
    std::optional<QString> sub;
    // An empty choice is passed on as an absent value, not as an empty string.
    if (!subChoice.isEmpty())
        sub = subChoice;
    RunOfferedItem(offer, *runnable, QString(), sub);
    return TPaletteRunResult::Ran;
}
