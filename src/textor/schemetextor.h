#pragma once

#include "textor/textor.h"

class TTextorElement;

enum TSchemeTextorOption : quint8 {
    stoLineBreaks = 1,
    stoTabs = 2,
    stoIdentifierWords = 4,
};
using TSchemeTextorOptions = quint8;

// The textor of a text element: rich attributes, and the line-break, tab and
// word rules of its element, which pushes them here when its options change.
// Its layout lock starts held: layout waits until the element is on a sheet.
class TSchemeTextor : public TTextor
{
public:
    explicit TSchemeTextor(TTextorElement* element = nullptr);

    // nullptr once the element is gone.
    TTextorElement* Element() const { return m_element; }
    void SetElement(TTextorElement* element) { m_element = element; }
    TSchemeTextorOptions TextorOptions() const { return m_options; }
    // Changing the line-break or tab rule does not redo existing text; the
    // element calls ReinsertAllText for that.
    void SetTextorOptions(TSchemeTextorOptions options) { m_options = options; }

    // Tells the element, unless it is re-inserting its text after an option change.
    void Changed() override;
    // Inside the sheet's update bracket; the element refreshes afterwards.
    void Layout(bool changed) override;
    // The element prepares the paragraph (link words) first.
    void LayoutParagraph(TParagraph& paragraph, int width, const QMargins& margins,
                         QPoint origin) override;
    QPoint ContentOrigin() const override;
    int AvailableWidth() const override;
    TParagraphAttributesRef DefaultParagraphAttributes() const override;
    TTextAttributesRef DefaultTextAttributes() const override;
    QMargins ElementMargins() const override;
    const TAttributesClass& ParagraphAttributesClass() const override;
    bool LineBreaksAllowed() const override { return m_options & stoLineBreaks; }
    bool TabsAllowed() const override { return m_options & stoTabs; }
    const TAttributesClass& TextAttributesClass() const override;
    bool IsWordContinuation(int ch, int next) const override;

private:
    TTextorElement* m_element = nullptr;
    TSchemeTextorOptions m_options = 0;
};

