#pragma once

#include "textor/textorelement.h"

#include <QString>

class QMimeData;

// The clipboard form of text content: a "WeaverContent" knot. Content that is
// plain text goes to the clipboard as that text; content with elements as its
// markup, both as text and under the MIME type below, so that a paste into any
// text element finds it again.
extern const QString kContentMimeType;

// The clipboard data for range of element's text.
QMimeData* ContentMimeData(TTextorElement& element, const TTextRange& range);
// What "Copy as Text" puts on the clipboard: text as it stands, tabs, a line end
// per paragraph break, and each embedded element's own plain text.
QString RangeAsPlainText(const TTextorElement& element, const TTextRange& range);

void CopyRange(TTextorElement& element, const TTextRange& range);
void CopyRangeAsText(TTextorElement& element, const TTextRange& range);

// Replaces what kind names (range for TReplaceKind::Range) with data, as one
// edit. False when nothing could be pasted (the element takes neither text nor
// the data's elements).
bool PasteMimeData(TTextorElement& element, const QMimeData& data, TReplaceKind kind,
                   const TTextRange* range = nullptr);
// The same with the system clipboard's data.
bool PasteFromClipboard(TTextorElement& element, TReplaceKind kind,
                        const TTextRange* range = nullptr);
