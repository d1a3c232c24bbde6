#pragma once

#include "documentfixture.h"
#include "foundation/undoredo.h"
#include "library/expandbutton.h"
#include "library/titledelement.h"
#include "library/titledtextcontainer.h"

// A name-like field of a title: one line in the field frame.
class TTestNameField : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TTestNameField(TScheme* scheme) : TTextorElement(scheme)
    {
        SetCharOptions(tcoOneLine);
        SetBehaviour(tbFieldFrame | tbMaxWidth240 | tbWideWhenEmpty);
    }
};

inline const TElementClass& TTestNameField::Class()
{
    static const TElementClass elementClass(QStringLiteral("TTestNameField"),
                                            &TTextorElement::Class(),
                                            &CreateElementOf<TTestNameField>);
    return elementClass;
}

// A titled element as later element classes make them: a description, an
// expand button (expanded at first) controlling the content, a caption and a
// name field on the title line and the content below while expanded. Stored
// as "TestTitled"; its content may hold further titled elements.
class TElement_TestTitled : public TTitledElementWithContent
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_TestTitled(TScheme* scheme) : TTitledElementWithContent(scheme)
    {
        CreateDescription();
        CreateExpandButton(true);
        // Tracked, so that the content decides whether the button shows data.
        ContentContainer()->SetOptions(ContentContainer()->Options() | eoTracked);
        ExpandButton()->AddControlledElement(ContentContainer());
        m_name = CreatePart<TTestNameField>(this);
        m_name->SetVisualParent(this);
    }

    TTestNameField& Name() const { return *m_name; }
    TTitledTextContainer& Content() const
    {
        return *static_cast<TTitledTextContainer*>(ContentContainer());
    }
    bool IsResizable() const override { return true; }

    void BuildTitle(TTitleWriter& writer) override
    {
        TTitledElement::BuildTitle(writer);
        writer.AddCaption(QStringLiteral("Title"));
        writer.AddElement(m_name, TTitleAlignment::Middle);
        if (IsExpanded()) {
            writer.EndLine();
            writer.AddContainer(ContentContainer());
        }
    }
    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override
    {
        if (part == m_name)
            name = QStringLiteral("Name");
        else
            TTitledElementWithContent::PartKnotName(part, filer, name);
    }
    void CollectClassesForPart(TElement* part, TElementClasses& classes) override
    {
        if (part == ContentContainer())
            classes.push_back(&Class());
        else
            TTitledElementWithContent::CollectClassesForPart(part, classes);
    }

private:
    TTestNameField* m_name = nullptr;
};

inline const TElementClass& TElement_TestTitled::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_TestTitled"),
                                            &TTitledElementWithContent::Class(),
                                            &CreateElementOf<TElement_TestTitled>);
    return elementClass;
}

// A generic document whose top level holds test titled elements and
// comments, with an undo stack, shown on a sheet.
struct TTitledDocument
{
    TKnownClassesScope known{{&TElement_TestTitled::Class(), &TElement_Comment::Class()}};
    TElementMessages messages;
    TUndoRedo undo;
    std::unique_ptr<TScheme> scheme;
    TSheetSettings settings{nullptr};
    std::unique_ptr<TSheet> sheet;

    explicit TTitledDocument(const QString& markup)
    {
        TKnot read;
        read.ParseText(markup);
        scheme = std::make_unique<TScheme>(&TGenericRoot::Class(), read.Name());
        scheme->SetMessageSink(&messages);
        scheme->SetUndoRedo(&undo);
        scheme->LoadRoot(Root(), TFilerMode::Document, read);
    }
    ~TTitledDocument()
    {
        if (sheet)
            Root().SetVisualParent(nullptr);
    }

    TVisualElement& Root() const { return *static_cast<TVisualElement*>(scheme->Root()); }
    template<class T = TElement_TestTitled> T& Child(int index) const
    {
        TElement* at = dynamic_cast<TElement*>(Root().FirstChild());
        while (index-- > 0)
            at = dynamic_cast<TElement*>(at->NextSibling());
        return *dynamic_cast<T*>(at);
    }

    void Show(int width = 800)
    {
        sheet = std::make_unique<TSheet>(scheme.get(), &settings);
        sheet->SetMaxSize(QSize(width, TSheet::kUnlimited));
        Root().SetVisualParent(&sheet->SheetElement());
        sheet->Rearrange(true);
    }
    TSheetCanvas& Canvas() const { return *sheet->Canvas(); }

    QString Saved() const
    {
        TKnot knot(QStringLiteral("Doc"));
        scheme->SaveRoot(Root(), TFilerMode::Document, knot, 0);
        return knot.AsMarkup();
    }
};
