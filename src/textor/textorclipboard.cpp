#include "textor/textorclipboard.h"

#include "elements/schemefiler.h"
#include "markup/knot.h"
#include "platform/clipboard.h"
#include "textor/contentformat.h"
#include "textor/paragraph.h"

#include <QMimeData>

#include <memory>

const QString kContentMimeType = QStringLiteral("application/x-tessel-content");

namespace {

// The content knot of a plain text: one run, split again into paragraphs and
// tabs by the textor as the element's options say.
void MakePlainContent(TKnot& content, const QString& text)
{
    content.SetName(kContentName);
    content.MarkList();
    content.AddKnot(QStringLiteral("Chars"))->WriteString(QStringLiteral("Value"), text);
}

bool AllowsAnyText(const TTextorElement& element)
{
    return element.CharOptions() & tcoAllowBits;
}

} // namespace

QMimeData* ContentMimeData(TTextorElement& element, const TTextRange& range)
{
    TKnot content(kContentName);
    TSchemeSaver saver(content, TFilerMode::Clipboard, foKeepPathsAsTyped);
    element.WriteContent(saver, content, &range);

    auto* data = new QMimeData;
    QString text;
    if (ContentToPlainText(content, text)) {
        // Plain text is what every other program understands; our own type
        // would add nothing a paste could use.
        data->setText(text);
        return data;
    }
    const QString markup = content.AsMarkup();
    data->setText(markup);
    data->setData(kContentMimeType, markup.toUtf8());
    return data;
}

QString RangeAsPlainText(const TTextorElement& element, const TTextRange& range)
{
    QString builder;
    element.Textor().ForEachPiece(
        range, TParagraphBreak::Exclude, [&builder](const TTextPiece& piece) {
            if (!piece.portion) {
                builder += u"\r\n";
            } else if (piece.portion->Kind() == TPortionKind::Text) {
                builder += static_cast<TTextPortion*>(piece.portion)
                               ->Text()
                               .mid(piece.offset, piece.count);
            } else if (piece.portion->Kind() == TPortionKind::Tabs) {
                builder += QString(piece.count, QChar(9));
            } else if (TVisualElement* embedded =
                           static_cast<TElementPortion*>(piece.portion)->Element()) {
                embedded->AppendPlainText(builder);
            }
            return true;
        });
    return builder;
}

void CopyRange(TTextorElement& element, const TTextRange& range)
{
    SetClipboardData(std::unique_ptr<QMimeData>(ContentMimeData(element, range)));
}

void CopyRangeAsText(TTextorElement& element, const TTextRange& range)
{
    SetClipboardText(RangeAsPlainText(element, range));
}

bool PasteMimeData(TTextorElement& element, const QMimeData& data, TReplaceKind kind,
                   const TTextRange* range)
{
    if (element.IsReadOnly())
        return false;
    QString text;
    if (data.hasFormat(kContentMimeType))
        text = QString::fromUtf8(data.data(kContentMimeType));
    else if (data.hasText())
        text = data.text();
    // Data without text (an image, files) would go to an element class that
    // takes it, found through the container; no class takes such data yet.
    if (text.isEmpty())
        return false;

    TKnot parsed;
    parsed.ParseText(text);
    // Plain text parses as a corrupt knot without a name; other markup, or
    // ours cut short, is pasted as the text it is rather than half read.
    const bool ours = parsed.Name() == kContentName && !parsed.IsCorrupt();
    if (ours && element.IsContentMode()) {
        element.ReplaceWithContent({.kind = kind,
                                    .range = range,
                                    .loaderOptions = foKeepPathsAsTyped,
                                    .loaderMode = TFilerMode::Clipboard},
                                   &parsed);
        return true;
    }
    if (!AllowsAnyText(element))
        return false;
    if (ours) {
        // A text without elements takes the content's own text; with elements
        // it cannot, so it takes the markup itself.
        QString plain;
        if (ContentToPlainText(parsed, plain))
            text = plain;
    }
    TKnot content;
    MakePlainContent(content, text);
    element.ReplaceWithContent({.kind = kind, .range = range}, &content);
    return true;
}

bool PasteFromClipboard(TTextorElement& element, TReplaceKind kind, const TTextRange* range)
{
    const QMimeData* data = ClipboardData();
    return data && PasteMimeData(element, *data, kind, range);
}
