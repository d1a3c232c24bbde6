#include "elements/unaccepted.h"

#include <QHash>

#include <algorithm>

#include "elements/messagetext.h"
#include "elements/schemefiler.h"
#include "elements/sheet.h"
#include "foundation/localization.h"
#include "markup/knot.h"
#include "render/sheetcanvas.h"
#include "render/sheettheme.h"

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Unaccepted, TVisualElement)

TElement_Unaccepted::TElement_Unaccepted(TScheme* scheme) : TVisualElement(scheme)
{
    SetOptions(Options() | eoSkippable2 | eoTracked);
}

QStringList TElement_Unaccepted::Lines() const
{
    QStringList lines = m_markup.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList TElement_Unaccepted::DisplayLines() const
{
    constexpr qsizetype kMaxWidth = 100;
    QStringList shown;
    for (QString line : Lines()) {
        line.replace(u'\t', QStringLiteral("        "));
        if (line.size() > kMaxWidth)
            line = line.left(kMaxWidth - 3) + QStringLiteral("...");
        shown.append(line);
    }
    return shown;
}

void TElement_Unaccepted::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TVisualElement::LoadFrom(loader, knot);
    TKnot* kept = &knot;
    // Snapshots wrap the unknown markup in a knot of our own, which carries the ID.
    if (loader.Mode() == TFilerMode::Snapshot && knot.Name() == Class().StorageName()) {
        if (TKnot* inner = knot.FirstChildKnot())
            kept = inner;
    }
    m_storedName = kept->Name();
    m_markup = kept->AsMarkup();
    m_markup.squeeze();
    knot.SetReadAll(true);
    RefreshState();
}

void TElement_Unaccepted::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TVisualElement::SaveTo(saver, knot);
    if (saver.Mode() == TFilerMode::Snapshot)
        knot.AddKnot(QString())->ParseText(m_markup);
    else
        knot.ParseText(m_markup); // the unknown element exactly as it was read
}

void TElement_Unaccepted::CheckValue()
{
    // The placeholders of one stored name all say the same but for their ID:
    // the message made first for a name on this thread lends its strings to
    // the others. A document holds a few unknown names, so the table stays
    // small; it starts again when the language changes or it has grown large.
    struct TMadeMessages
    {
        QString format;
        QHash<QString, TElementMessage> byName;
    };
    constexpr qsizetype kMaxNames = 256;
    thread_local TMadeMessages made;
    const QString format = LoadString(2333);
    if (made.format != format || made.byName.size() >= kMaxNames) {
        made.format = format;
        made.byName.clear();
    }
    auto known = made.byName.constFind(m_storedName);
    if (known == made.byName.cend()) {
        TElementMessages list;
        list.AddElementLink(
            TMessageLevel::Invalid,
            TLocalization::ReplacePlaceholders(format, {QuoteForMessage(m_storedName)}), QString());
        known = made.byName.insert(m_storedName, list.GetItems(0));
    }
    auto message = std::make_unique<TElementMessage>(*known);
    for (TElementMessagePart& part : message->parts)
        if (part.kind == TMessagePartKind::ElementLink)
            part.parameter = QString::number(ID());
    Messages().Add(std::move(message));
}

void TElement_Unaccepted::Rearrange(bool force, bool& changed, bool& widthChanged,
                                    bool& heightChanged)
{
    TVisualElement::Rearrange(force, changed, widthChanged, heightChanged);
    TSheetCanvas* canvas = Sheet() ? Sheet()->Canvas() : nullptr;
    if (!canvas)
        return;
    const QMargins padding = canvas->ElementPadding(steUnaccepted);
    int width = 0;
    const QStringList lines = DisplayLines();
    for (const QString& line : lines)
        width = std::max(width, canvas->FixedTextWidth(line));
    const int height = int(lines.size()) * canvas->FixedLineHeight();
    // Long lines are cut at the edge of the room the parent gives, not widened past it.
    QSize room;
    GetMaxSize(this, room);
    width = std::min(padding.left() + width + padding.right(), std::max(0, room.width()));
    if (SetBounds(Left(), Top(), Descent(), padding.top() + height + padding.bottom(), width))
        changed = widthChanged = heightChanged = true;
}

void TElement_Unaccepted::PaintBackground(TSheetCanvas& canvas, TPaintFlags)
{
    canvas.DrawThemeFrame(steUnaccepted, ClientRect());
    const QMargins padding = canvas.ElementPadding(steUnaccepted);
    const TColor color = canvas.Theme().Font(stfFixed).color;
    const int lineHeight = canvas.FixedLineHeight();
    const TCanvasState state = canvas.SaveState();
    canvas.IntersectClip(ClientRect().marginsRemoved(padding));
    int y = padding.top();
    for (const QString& line : DisplayLines()) {
        canvas.TextOutFixed(padding.left(), y, line, color);
        y += lineHeight;
    }
    canvas.RestoreState(state);
}
