#pragma once

#include "elements/element.h"
#include "elements/scheme.h"

// The root of a scheme in code mode: the whole document as one markup text.
class TSchemeCodeModeRoot : public TElement, public ITextElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TSchemeCodeModeRoot(TScheme* scheme) : TElement(scheme) {}

    QString Text() const override { return m_text; }
    void SetText(const QString& text) override;

    bool HasValue() const override { return !m_text.isEmpty(); }
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;

private:
    QString m_text;
};
