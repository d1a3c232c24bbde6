#include "textor/schemetextor.h"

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
    return DefaultRichTextAttributes();
}

QMargins TSchemeTextor::ElementMargins() const
{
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
    if (m_options & stoIdentifierWords)
        return IdentifierWordContinuation(ch, next);
    return BaseWordContinuation(ch, next);
}
