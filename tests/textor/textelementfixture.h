#pragma once

#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "markup/knot.h"
#include "render/sheetsettings.h"
#include "textor/paragraph.h"
#include "textor/textattributes.h"
#include "textor/textorelement.h"

#include <QStringList>

#include <memory>

// An element of fixed size to embed in text: "Box" with "Width", "Height".
class TElement_Box : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Box(TScheme* scheme) : TVisualElement(scheme) {}

    int boxWidth = 40;
    int boxHeight = 20;

    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override
    {
        TVisualElement::LoadFrom(loader, knot);
        boxWidth = knot.ReadInteger(u"Width", 40, 1, 2000);
        boxHeight = knot.ReadInteger(u"Height", 20, 1, 2000);
    }
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override
    {
        TVisualElement::SaveTo(saver, knot);
        knot.WriteInteger(QStringLiteral("Width"), boxWidth);
        knot.WriteInteger(QStringLiteral("Height"), boxHeight);
    }
    bool CanCopy() const override { return true; }
    void AppendPlainText(QString& builder) const override { builder += u"[box]"; }
    void Rearrange(bool force, bool& changed, bool& widthChanged, bool& heightChanged) override
    {
        TVisualElement::Rearrange(force, changed, widthChanged, heightChanged);
        if (SetBounds(Left(), Top(), 4, boxHeight, boxWidth))
            changed = true;
    }
};

inline const TElementClass& TElement_Box::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_Box"),
                                            &TVisualElement::Class(),
                                            &CreateElementOf<TElement_Box>);
    return elementClass;
}

// A text element whose options the test sets; it accepts boxes.
class TElement_TestText : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_TestText(TScheme* scheme) : TTextorElement(scheme)
    {
        SetCharOptions(tcoAnyText);
        SetBehaviour(tbContent | tbContainerFrame | tbMaxWidth480);
    }
    void CollectInsertableClasses(TElementClasses& classes) override
    {
        classes.push_back(&TElement_Box::Class());
    }

    // The entries of its drop-down list; the text element then picks the one
    // to pre-select.
    QStringList listEntries;
    TDropDownItem* FillDropDown(TDropDownItem& root) override
    {
        for (const QString& entry : listEntries)
            root.List()->AddEntry(nullptr, -1, entry);
        return TTextorElement::FillDropDown(root);
    }
    void SetVisualOptionsForTest(TVisualOptions options) { SetVisualOptions(options); }
};

inline const TElementClass& TElement_TestText::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_TestText"),
                                            &TTextorElement::Class(),
                                            &CreateElementOf<TElement_TestText>);
    return elementClass;
}

// The font families the text runs of a textor are measured and painted in,
// one per distinct family in text order: a run without attributes of its own
// takes the textor's default.
inline QStringList RunFontFamilies(const TTextor& textor)
{
    QStringList families;
    for (TParagraph* paragraph = textor.FirstParagraph(); paragraph; paragraph = paragraph->Next())
        for (TPortion* portion = paragraph->FirstPortion(); portion; portion = portion->Next()) {
            if (portion->Kind() == TPortionKind::Element)
                continue;
            const TTextAttributesRef own = portion->Attributes();
            const auto rich =
                AttributesCast<TRichTextAttributes>(own ? own : textor.DefaultTextAttributes());
            const QString family = rich ? rich->FontName() : QString();
            if (!families.contains(family))
                families.push_back(family);
        }
    return families;
}

// A scheme whose root is one test text element, optionally shown on a sheet.
struct TTextElementScheme
{
    TElementMessages sink;
    TSheetSettings settings{nullptr};
    TScheme scheme{&TElement_TestText::Class(), QStringLiteral("TestText")};
    std::unique_ptr<TSheet> sheet;

    TTextElementScheme() { scheme.SetMessageSink(&sink); }
    ~TTextElementScheme()
    {
        if (sheet)
            Text().SetVisualParent(nullptr);
    }

    TElement_TestText& Text() const { return *static_cast<TElement_TestText*>(scheme.Root()); }

    void Load(const QString& markup, TFilerMode mode = TFilerMode::Document)
    {
        TKnot knot;
        knot.ParseText(markup);
        scheme.LoadRoot(Text(), mode, knot);
        // The sheet element takes the element's new size only when arranged.
        if (sheet)
            sheet->Rearrange(true);
    }
    QString Saved(TFilerMode mode = TFilerMode::Document)
    {
        TKnot knot(QStringLiteral("TestText"));
        scheme.SaveRoot(Text(), mode, knot, 0);
        return knot.AsMarkup();
    }
    // Shows the element on a sheet of the given width and lays it out.
    void Show(int width = 600)
    {
        sheet = std::make_unique<TSheet>(&scheme, &settings);
        sheet->SetMaxSize(QSize(width, TSheet::kUnlimited));
        Text().SetVisualParent(&sheet->SheetElement());
        sheet->Rearrange(true);
    }
};
