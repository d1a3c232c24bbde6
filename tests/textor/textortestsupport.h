#pragma once

#include "elements/visualelement.h"
#include "textor/textattributes.h"
#include "textor/textor.h"

#include <QString>

#include <string>

// Text attributes that measure but draw nothing: tests of layout and hit
// tests give only the metrics.
class TUnpaintedAttributes : public TTextAttributes
{
public:
    void PaintBackground(TSheetCanvas&, TPaintFlags, TTextPaintFlags, const QRect&,
                         const QRect&) const override
    {
    }
    void PaintTabs(TSheetCanvas&, TPaintFlags, TTextPaintFlags, int, int, int,
                   const QRect&) const override
    {
    }
    int PaintText(TSheetCanvas&, TPaintFlags, TTextPaintFlags, QStringView chars, int, int,
                  const QRect&) const override
    {
        return TextWidth(chars);
    }
};

// A textor whose rules a test sets, counting what it tells its owner.
class TTestTextor : public TTextor
{
public:
    bool lineBreaks = true;
    bool tabs = true;
    int changedCalls = 0;
    int layoutCalls = 0;
    bool lastLayoutChanged = false;
    // Run inside every layout pass, to see what a pass may do.
    std::function<void()> duringLayout;

    bool LineBreaksAllowed() const override { return lineBreaks; }
    bool TabsAllowed() const override { return tabs; }
    void Changed() override { ++changedCalls; }
    void Layout(bool changed) override
    {
        ++layoutCalls;
        lastLayoutChanged = changed;
        if (duringLayout)
            duringLayout();
    }
};

// An embedded element that reports its destruction.
class TTestEmbedded : public TVisualElement
{
public:
    explicit TTestEmbedded(int* destroyed = nullptr)
        : TVisualElement(nullptr), m_destroyed(destroyed)
    {
    }
    ~TTestEmbedded() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }

private:
    int* m_destroyed;
};

// The portion structure: paragraphs split by " / ", text portions in
// brackets, tab portions as <count>, elements as {E}.
inline std::string Dump(const TTextor& textor)
{
    std::string out;
    for (TParagraph* paragraph = textor.FirstParagraph(); paragraph;
         paragraph = paragraph->Next()) {
        if (paragraph != textor.FirstParagraph())
            out += " / ";
        for (TPortion* portion = paragraph->FirstPortion(); portion; portion = portion->Next()) {
            switch (portion->Kind()) {
            case TPortionKind::Text:
                out += "[" + static_cast<TTextPortion*>(portion)->Text().toStdString() + "]";
                break;
            case TPortionKind::Tabs:
                out += "<" + std::to_string(portion->Length()) + ">";
                break;
            case TPortionKind::Element:
                out += "{E}";
                break;
            }
        }
    }
    return out;
}

inline TTextPosition At(const TTextor& textor, int paragraph, int offset)
{
    return textor.IndexToPosition(TTextIndex{paragraph, offset}).value();
}

inline TTextAttributesRef BoldAttributes()
{
    return ChangedAttributes<TRichTextAttributes>(
        nullptr, [](TRichTextAttributes& a) { a.SetStyle(fsBold); });
}

inline TTextAttributesRef ItalicAttributes()
{
    return ChangedAttributes<TRichTextAttributes>(
        nullptr, [](TRichTextAttributes& a) { a.SetStyle(fsItalic); });
}
