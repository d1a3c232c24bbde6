#include "elements/unaccepted.h"

#include <algorithm>

#include "elements/messagetext.h"
#include "elements/schemefiler.h"
#include "elements/sheet.h"
#include "render/sheetcanvas.h"
#include "render/sheettheme.h"
#include "foundation/localization.h"
#include "markup/knot.h"

const TElementClass& TElement_Unaccepted::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_Unaccepted"),
                                            &TVisualElement::Class(),
                                            &CreateElementOf<TElement_Unaccepted>);
    return elementClass;
}

TElement_Unaccepted::TElement_Unaccepted(TScheme* scheme) : TVisualElement(scheme)
{
    SetOptions(Options() | eoSkippable2 | eoTracked);
}

QStringList TElement_Unaccepted::DisplayLines() const
{
    constexpr qsizetype kMaxWidth = 100;
    QStringList shown;
    for (QString line : m_lines) {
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
    m_lines = kept->AsMarkup().split(QStringLiteral("\r\n"));
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    knot.SetReadAll(true);
    RefreshState();
}

void TElement_Unaccepted::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TVisualElement::SaveTo(saver, knot);
    const QString markup = m_lines.join(u"\r\n");
    if (saver.Mode() == TFilerMode::Snapshot)
        knot.AddKnot(QString())->ParseText(markup);
    else
        knot.ParseText(markup); // the unknown element exactly as it was read
}

void TElement_Unaccepted::CheckValue()
{
    Messages().AddElementLink(TMessageLevel::Invalid,
                              FormatString(2333, {QuoteForMessage(StoredName())}),
                              QString::number(ID()));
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
    for (const QString& line : DisplayLines())
        width = std::max(width, canvas->FixedTextWidth(line));
    const int height = int(m_lines.size()) * canvas->FixedLineHeight();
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
