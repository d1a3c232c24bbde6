#include "elements/codemoderoot.h"

#include "elements/schemefiler.h"
#include "markup/knot.h"

const TElementClass& TSchemeCodeModeRoot::Class()
{
    static const TElementClass elementClass(QStringLiteral("TSchemeCodeModeRoot"),
                                            &TElement::Class(),
                                            &CreateElementOf<TSchemeCodeModeRoot>);
    return elementClass;
}

void TSchemeCodeModeRoot::SetText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    Changed();
}

// Only snapshots (undo and redo of the switch) store the code root; files get its
// text written as it stands.
void TSchemeCodeModeRoot::LoadFrom(TSchemeLoader& loader, TKnot& knot)
{
    TElement::LoadFrom(loader, knot);
    m_text = knot.ReadString(u"Text");
    RefreshState();
}

void TSchemeCodeModeRoot::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TElement::SaveTo(saver, knot);
    knot.WriteString(QStringLiteral("Text"), m_text);
}
