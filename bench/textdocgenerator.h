#pragma once

#include <QByteArray>
#include <QString>

// Text documents of a given size for the benchmarks, as the program writes
// them (UTF-8 with a byte-order mark, CR LF): three named styles ("Body" for
// the content, "Page" for the page, "Heading" of kind Heading 1), then the
// pages. Each page has a caption (its heading), names the styles through its
// style fields, and holds paragraphs of ordinary words in which one run is
// bold and one italic. Every tenth page is a chapter; the pages after it name
// it as their owner page. The same shape gives the same bytes.
struct TTextDocumentShape
{
    int pages = 1000;
    int paragraphsPerPage = 8;
    int wordsPerParagraph = 60;
};

QByteArray MakeTextDocument(const TTextDocumentShape& shape);

// The name of page number index (from 0) in such a document.
QString GeneratedPageName(int index);
