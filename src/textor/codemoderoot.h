#pragma once

#include "textor/textorelement.h"

// The root of a document in code mode: the document's whole markup as one
// plain text in the fixed font, filling the sheet.
class TSchemeCodeModeRoot : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TSchemeCodeModeRoot(TScheme* scheme);

    void GetInsets(QMargins& insets) const override;
};
