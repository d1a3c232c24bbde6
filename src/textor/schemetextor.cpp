/*
 * Ties the general textor to a text element: layout questions are answered from the element, with
 * neutral fallbacks when there is none. A layout pass runs between two notifications to the
 * element, which also prepares each paragraph before it is measured.
 */
#include "textor/schemetextor.h"

#include "elements/sheet.h"
#include "textor/textorelement.h"

TSchemeTextor::TSchemeTextor(TTextorElement* element)
    : TTextor(TInitialLayoutLock::Held), m_element(element)
{
}

TParagraphAttributesRef TSchemeTextor::DefaultParagraphAttributes() const
{
    return DefaultRichParagraphAttributes();
}

TTextAttributesRef TSchemeTextor::DefaultTextAttributes() const
{
    // An element on no sheet is passed over too, leaving the shared rich default.
    if (m_element && m_element->Sheet())
        return m_element->TextAttributes();
    return DefaultRichTextAttributes();
}

void TSchemeTextor::Changed()
{
    if (m_element)
        m_element->TextorChanged();
}

void TSchemeTextor::Layout(bool changed)
{
    TSheet* sheet = m_element ? m_element->Sheet() : nullptr;
    if (m_element)
        m_element->TextorLayingOut(changed);
    {
        // The block closes this bracket before TextorLaidOut runs; sheet is null while the element
        // has none.
        const TSheetUpdate update(sheet);
        TTextor::Layout(changed);
    }
    if (m_element)
        m_element->TextorLaidOut(changed);
}

void TSchemeTextor::LayoutParagraph(TParagraph& paragraph, int width, const QMargins& margins,
                                    QPoint origin)
{
    if (m_element)
        m_element->PrepareParagraph(paragraph);
    TTextor::LayoutParagraph(paragraph, width, margins, origin);
}

QPoint TSchemeTextor::ContentOrigin() const
{
    return m_element ? m_element->ContentOrigin() : QPoint();
}

int TSchemeTextor::AvailableWidth() const
{
    return m_element ? m_element->LayoutWidth() : 0;
}

QMargins TSchemeTextor::ElementMargins() const
{
    // An element 20 wide takes 22 in a row; height grows only where line breaks are allowed.
    const int vertical = LineBreaksAllowed() ? 1 : 0;
    return QMargins(1, vertical, 1, vertical);
}

const TAttributesClass& TSchemeTextor::ParagraphAttributesClass() const
{
    return TRichParagraphAttributes::StaticClass();
}

const TAttributesClass& TSchemeTextor::TextAttributesClass() const
{
    return TRichTextAttributes::StaticClass();
}

bool TSchemeTextor::IsWordContinuation(int ch, int next) const
{
    // A bit test: options 5 (line breaks and identifier words) pass, 3 does not.
    if (m_options & stoIdentifierWords)
        return IdentifierWordContinuation(ch, next);
    return BaseWordContinuation(ch, next);
}
