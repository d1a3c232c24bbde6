#pragma once

#include "elements/visualelement.h"

#include <QStringList>

// Holds an element of a class this program does not know: it keeps the element's
// markup exactly as read and writes it back unchanged, and reports it as
// unsupported.
class TElement_Unaccepted : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Unaccepted(TScheme* scheme);

    // The kept markup, as written for a knot: CR LF after every line.
    const QString& Markup() const { return m_markup; }
    QStringList Lines() const;
    // The stored name of the unknown element.
    const QString& StoredName() const { return m_storedName; }
    // The kept lines as the sheet shows them: TABs as eight spaces, at most 100
    // characters with "..." at the end of longer lines.
    QStringList DisplayLines() const;

    bool HasValue() const override { return true; }
    // As large as its lines in the fixed font, inside the theme's frame for it.
    void Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged) override;
    void PaintBackground(TSheetCanvas& canvas, TPaintFlags flags) override;
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;

protected:
    void CheckValue() override;

private:
    QString m_markup;
    QString m_storedName;
};
