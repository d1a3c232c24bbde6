/*
 * Turns a text into a flat list of knots and back. WriteContent walks the pieces of a range and
 * hands them to TContentWriter, which joins neighbouring runs with the same data tag. ReadInto
 * goes through the children in order and inserts each one where the last insertion ended;
 * ReadContent clears the text first, InsertContent keeps it. Elements pass through the filer in
 * both directions, and of a run's attributes just the data tag is stored.
 */
#include "textor/contentformat.h"

#include "markup/knot.h"
#include "textor/paragraph.h"

#include <optional>

const QString kContentName = QStringLiteral("WeaverContent");

namespace {

const QString kCharsName = QStringLiteral("Chars");
const QString kBreakName = QStringLiteral("Br");
const QString kValueName = QStringLiteral("Value");
const QString kDataName = QStringLiteral("Data");

// An absent "Data" and an empty one are the same tag.
QString DataOf(const TKnot& knot)
{
    const TKnotParam* data = knot.FindAttribute(kDataName);
    return data ? data->Text() : QString();
}

class TContentWriter
{
public:
    TContentWriter(const TTextor& textor, TKnot& knot) : m_textor(textor), m_knot(knot) {}

    void WriteRun(const QString& chars, const TTextAttributesRef& attributes)
    {
        const TTextAttributesRef effective =
            attributes ? attributes : m_textor.DefaultTextAttributes();
        const QString tag = effective ? effective->DataTag() : QString();
        TKnot* last = m_knot.LastChildKnot();
        // Runs that differ in other attributes still join: "ab" and "cd", both tagged "x", become
        // one "Chars" with "abcd". A "Br" in between prevents it, as it is then the last child.
        if (last && last->Name() == kCharsName && DataOf(*last) == tag) {
            const TKnotParam* value = last->FindAttribute(kValueName);
            const QString joined = (value ? value->Text() : QString()) + chars;
            // Without unique attributes the write would add a second "Value".
            last->AddOwnOptions(koUniqueAttributes);
            last->WriteString(kValueName, joined);
            return;
        }
        TKnot* run = Added(kCharsName);
        run->WriteString(kValueName, chars);
        if (!tag.isEmpty())
            run->WriteString(kDataName, tag);
    }

    void WriteBreak()
    {
        Added(kBreakName);
        // The next paragraph continues the line of its "Br", so the markup
        // shows one line per paragraph.
        m_afterBreak = true;
    }

    void WriteElement(TContentFiler& filer, TVisualElement& element)
    {
        // The filer may add nothing, so the last child is compared before and after; without a new
        // knot m_afterBreak waits for the next one.
        TKnot* before = m_knot.LastChildKnot();
        filer.WriteElement(element, m_knot);
        TKnot* added = m_knot.LastChildKnot();
        if (added != before)
            Continued(added);
    }

private:
    TKnot* Added(const QString& name) { return Continued(m_knot.AddKnot(name)); }

    TKnot* Continued(TKnot* knot)
    {
        if (m_afterBreak)
            knot->AddOwnOptions(koSameLine);
        // Just the first knot after a "Br" shares its line; for an empty paragraph that is the
        // next "Br".
        m_afterBreak = false;
        return knot;
    }

    const TTextor& m_textor;
    TKnot& m_knot;
    bool m_afterBreak = false;
};

// The attributes a "Chars" knot gives its run, with the run's data tag.
TTextAttributesRef RunAttributesOf(const TTextor& textor, TKnot& chars, TContentFiler* filer)
{
    TTextAttributesRef attributes = filer ? filer->RunAttributes(chars) : nullptr;
    // A run that names no tag of its own takes the tag of the attributes it is
    // given: text typed or pasted into a tagged run becomes part of that run.
    if (attributes && !chars.FindAttribute(kDataName))
        return attributes;
    const QString tag = chars.ReadString(kDataName);
    const TTextAttributesRef base = attributes ? attributes : textor.DefaultTextAttributes();
    const TTextAttributesRef start = base ? base : TTextAttributesRef(DefaultRichTextAttributes());
    // May answer nullptr: the run then stays on the textor's defaults and gets no changed copy of
    // them.
    if (start->DataTag() == tag)
        return attributes;
    // The tag is kept even when nobody reads it, so that writing the text
    // again gives the same content.
    return ChangedAttributes<TTextAttributes>(start.get(),
                                              [&tag](TTextAttributes& a) { a.SetDataTag(tag); });
}

TTextRange ReadInto(TTextor& textor, TTextPosition at, TKnot& knot, TContentFiler* filer,
                    TContentBreaks breaks)
{
    at = at.Normalized();
    // Later insertions may merge or split the portion the first one started
    // in, so its start is kept as an index.
    std::optional<TTextIndex> first;
    // Notes the start of the first insertion and moves at behind each one, so the next child lands
    // after it.
    auto took = [&](const TTextRange& range) {
        if (!first)
            first = textor.PositionToIndex(range.start);
        at = range.finish;
    };

    TTextorUpdate update(textor);
    for (TKnot* child = knot.FirstChildKnot(); child; child = child->NextSiblingKnot()) {
        if (child->Name() == kBreakName) {
            // Marked read even with Drop, so the loader does not report a break that was left out
            // on purpose.
            child->SetRead(true);
            if (breaks == TContentBreaks::Keep)
                took(textor.InsertText(at, u"\r\n", nullptr));
        } else if (child->Name() == kCharsName) {
            child->SetRead(true);
            const TTextAttributesRef attributes = RunAttributesOf(textor, *child, filer);
            took(textor.InsertText(at, child->ReadString(kValueName), attributes));
        } else if (!filer) {
            child->SetRead(false);
        } else if (TVisualElement* element =
                       filer->ReadElement(*child, FirstElementFrom(textor, at))) {
            // When the filer makes no element, at stays put and the loop goes on with the next
            // child.
            took(textor.InsertElement(at, element, nullptr));
        }
    }
    update.Close();
    if (!first)
        return TTextRange{at, at};
    // Falls back to an empty range at the end should the index no longer lead to a position.
    return TTextRange{textor.IndexToPosition(*first).value_or(at), at};
}

} // namespace

void WriteContent(const TTextor& textor, const TTextRange& range, TKnot& knot, TContentFiler* filer,
                  TContentBreaks breaks)
{
    knot.MarkList();
    TContentWriter writer(textor, knot);
    textor.ForEachPiece(range, TParagraphBreak::Exclude, [&](const TTextPiece& piece) {
        // No portion means the break between two paragraphs; the one after the last is excluded,
        // so "a" and "b" give run, "Br", run. With Drop the two runs join if their tags agree.
        if (!piece.portion) {
            if (breaks == TContentBreaks::Keep)
                writer.WriteBreak();
            return true;
        }
        switch (piece.portion->Kind()) {
        case TPortionKind::Text:
            writer.WriteRun(
                static_cast<TTextPortion*>(piece.portion)->Text().mid(piece.offset, piece.count),
                piece.portion->Attributes());
            break;
        case TPortionKind::Tabs:
            // A tab portion is written as characters, so with equal tags "a", one tab and "b" end
            // up in a single "Chars".
            writer.WriteRun(QString(piece.count, QChar(9)), piece.portion->Attributes());
            break;
        case TPortionKind::Element:
            // The element can be nullptr: its portion stays in the text after ReleaseElement.
            if (TVisualElement* element = static_cast<TElementPortion*>(piece.portion)->Element();
                element && filer)
                writer.WriteElement(*filer, *element);
            break;
        }
        return true;
    });
}

void WriteContent(const TTextor& textor, TKnot& knot, TContentFiler* filer, TContentBreaks breaks)
{
    WriteContent(textor, textor.WholeRange(), knot, filer, breaks);
}

TTextRange ReadContent(TTextor& textor, TKnot& knot, TContentFiler* filer, TContentBreaks breaks)
{
    // Held until the reading is done, so clearing and refilling count as one update; ReadInto
    // opens its own inside it.
    const TTextorUpdate update(textor);
    textor.Clear();
    return ReadInto(textor, textor.TextStart(), knot, filer, breaks);
}

TTextRange InsertContent(TTextor& textor, const TTextPosition& position, TKnot& knot,
                         TContentFiler* filer, TContentBreaks breaks)
{
    return ReadInto(textor, position, knot, filer, breaks);
}

bool ContentToPlainText(const TKnot& knot, QString& text)
{
    text.clear();
    for (TKnot* child = knot.FirstChildKnot(); child; child = child->NextSiblingKnot()) {
        if (child->Name() == kBreakName) {
            text += u"\r\n";
        } else if (child->Name() == kCharsName) {
            // A "Chars" without "Value" adds nothing, while "a", "Br", "b" gives four characters.
            if (const TKnotParam* value = child->FindAttribute(kValueName))
                text += value->Text();
        } else {
            return false;
        }
    }
    return true;
}

TVisualElement* FirstElementFrom(const TTextor&, const TTextPosition& position)
{
    const TTextPosition at = position.Normalized();
    TPortion* portion = at.portion;
    for (TParagraph* paragraph = at.paragraph; paragraph; paragraph = paragraph->Next()) {
        // The search starts inside the first paragraph but at the head of each later one; at a
        // paragraph's end portion is nullptr and the inner loop is skipped.
        if (paragraph != at.paragraph)
            portion = paragraph->FirstPortion();
        for (; portion; portion = portion->Next())
            if (portion->Kind() == TPortionKind::Element)
                if (TVisualElement* element = static_cast<TElementPortion*>(portion)->Element())
                    return element;
    }
    return nullptr;
}
