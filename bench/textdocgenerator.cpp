/*
 * Builds a text document as a knot tree and returns its markup as UTF-8 bytes. MakeTextDocument
 * adds the styles first and then the pages; the helpers append to the knot they are given, so the
 * order of calls is the order in the output. One random generator with a fixed seed runs through
 * all paragraphs, which keeps the bytes repeatable. The benchmark compares a small document byte
 * for byte with what the program saves, so a change to the order or options of the knots here can
 * stop it from running.
 */
#include "textdocgenerator.h"

#include "markup/knot.h"
#include "markup/textencoding.h"

#include <random>

namespace {

const char* const kWords[] = {
    "the",    "quick",  "brown",   "fox",     "jumps",   "over",     "lazy",  "dog",
    "and",    "runs",   "through", "a",       "field",   "of",       "tall",  "green",
    "grass",  "while",  "sun",     "sets",    "behind",  "hills",    "where", "people",
    "walk",   "slowly", "home",    "after",   "working", "all",      "day",   "in",
    "their",  "small",  "garden",  "making",  "bread",   "coffee",   "plans", "editor",
    "styles", "pages",  "values",  "heading", "output",  "language", "text",  "document"};
constexpr int kWordCount = int(sizeof(kWords) / sizeof(kWords[0]));

// Element knots of the document body and of content stand one a line; the
// paragraph break before one continues the previous line, as the program
// writes it.
TKnot* AddAfterBreak(TKnot& parent, const QString& name)
{
    parent.AddKnot(QStringLiteral("Br"));
    TKnot* knot = parent.AddKnot(name);
    knot->AddOwnOptions(koSameLine);
    return knot;
}

void AddName(TKnot& element, const QString& name)
{
    element.AddKnot(QStringLiteral("Name"))->WriteString(QStringLiteral("Value"), name);
}

// A field of content: one run of characters.
void AddRun(TKnot& parent, const QString& text, const QString& tag = QString())
{
    TKnot* chars = parent.AddKnot(QStringLiteral("Chars"));
    chars->WriteString(QStringLiteral("Value"), text);
    if (!tag.isEmpty())
        chars->WriteString(QStringLiteral("Data"), tag);
}

void AddField(TKnot& element, const QString& role, const QString& text)
{
    TKnot* field = element.AddKnot(role);
    field->MarkList();
    AddRun(*field, text);
}

// One paragraph of words: plain, a bold stretch of two words, plain, an
// italic stretch of three words, plain, and a full stop.
void AddParagraph(TKnot& content, int words, std::mt19937& random)
{
    // With 60 words boldAt is 15 and italicAt 40: words 0 to 14 are plain, 15 and 16 bold, 17 to
    // 39 plain, 40 to 42 italic, and 43 to 59 plain. It takes at least ten words for both
    // stretches to end inside the loop.
    const int boldAt = words / 4;
    const int italicAt = words * 2 / 3;
    QString plain;
    auto flush = [&](const QString& tag) {
        if (!plain.isEmpty())
            AddRun(content, plain, tag);
        plain.clear();
    };
    for (int i = 0; i < words; ++i) {
        // The tag goes with the run that ends here, not with the one that begins, so Bold is
        // passed two words after boldAt.
        if (i == boldAt || i == boldAt + 2 || i == italicAt || i == italicAt + 3)
            flush(i == boldAt + 2     ? QStringLiteral("Bold")
                  : i == italicAt + 3 ? QStringLiteral("Italic")
                                      : QString());
        // The space comes after the flush, so it opens the new run and no run ends in a space.
        if (i > 0)
            plain += u' ';
        // A plain remainder, because the standard fixes the sequence of mt19937 but not the
        // results of its distributions.
        plain += QLatin1String(kWords[random() % kWordCount]);
    }
    plain += u'.';
    flush(QString());
}

} // namespace

QString GeneratedPageName(int index)
{
    return QStringLiteral("Page%1").arg(index + 1);
}

QByteArray MakeTextDocument(const TTextDocumentShape& shape)
{
    TKnot root(QStringLiteral("Text"));
    root.WriteString(QStringLiteral("FormatVersion"), QStringLiteral("1.2"));
    root.MarkList();

    TKnot* body = root.AddKnot(QStringLiteral("Style"));
    body->WriteString(QStringLiteral("Size"), QStringLiteral("11"));
    AddName(*body, QStringLiteral("Body"));
    TKnot* page = AddAfterBreak(root, QStringLiteral("Style"));
    page->WriteString(QStringLiteral("BackColor"), QStringLiteral("#FFFFFF"));
    page->WriteString(QStringLiteral("PaddingLeft"), QStringLiteral("12"));
    AddName(*page, QStringLiteral("Page"));
    TKnot* heading = AddAfterBreak(root, QStringLiteral("Style"));
    heading->WriteString(QStringLiteral("Size"), QStringLiteral("+4"));
    heading->WriteString(QStringLiteral("Bold"), QStringLiteral("1"));
    heading->WriteString(QStringLiteral("Kind"), QStringLiteral("HeadLevel1"));
    AddName(*heading, QStringLiteral("Heading"));
    heading->AddKnot(QStringLiteral("ParentStyle"))
        ->WriteString(QStringLiteral("Value"), QStringLiteral("Body"));

    std::mt19937 random(7);
    for (int i = 0; i < shape.pages; ++i) {
        TKnot* element = AddAfterBreak(root, QStringLiteral("Page"));
        AddName(*element, GeneratedPageName(i));
        TKnot* content = element->AddKnot(QStringLiteral("Content"));
        content->MarkList();
        for (int p = 0; p < shape.paragraphsPerPage; ++p) {
            TKnot* last = nullptr;
            if (p > 0)
                last = content->AddKnot(QStringLiteral("Br"));
            // The full stop guarantees at least one run, so the break kept in last has a next
            // sibling to mark.
            AddParagraph(*content, shape.wordsPerParagraph, random);
            if (last)
                last->NextSiblingKnot()->AddOwnOptions(koSameLine);
        }
        // For i = 23 the owner is index 20, named Page21, and the caption reads "Chapter 3,
        // section 4"; index 20 itself gets no owner.
        if (i % 10 != 0)
            element->AddKnot(QStringLiteral("OwnerPage"))
                ->WriteString(QStringLiteral("Value"), GeneratedPageName(i - i % 10));
        AddField(*element, QStringLiteral("Caption"),
                 QStringLiteral("Chapter %1, section %2").arg(i / 10 + 1).arg(i % 10 + 1));
        AddField(*element, QStringLiteral("Style"), QStringLiteral("Page"));
        AddField(*element, QStringLiteral("ContentStyle"), QStringLiteral("Body"));
    }
    return root.MarkupBytes(TTextEncoding::Utf8);
}
