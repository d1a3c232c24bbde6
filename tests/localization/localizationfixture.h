/*
 * Builds the documents the localization tests work on. Markup helpers turn short lists into
 * document text. The constructor parses that text into a knot and loads it into a scheme that
 * already has its message sink and undo stack. From there tests edit through the root and check
 * the outcome as compact text: rows of cells, message texts or saved markup. Layout is optional
 * and needs Show first, since no sheet exists until then.
 */
#pragma once

#include "elements/elementmessages.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "foundation/undoredo.h"
#include "localization/languageelement.h"
#include "localization/localizationclasses.h"
#include "localization/multitext.h"
#include "markup/knot.h"
#include "processing/root.h"
#include "render/sheetsettings.h"
#include "testsupport/qtprinters.h"

#include <memory>

// A document under the processing root, with the localization classes
// registered, read from markup, with a message sink and an undo stack.
struct TLocalizedDocument
{
    // The scheme keeps pointers to the sink and the undo stack, so both are declared before it and
    // are destroyed after it.
    TElementMessages messages;
    TUndoRedo undo;
    std::unique_ptr<TScheme> scheme;
    TSheetSettings settings{nullptr};
    std::unique_ptr<TSheet> sheet;

    explicit TLocalizedDocument(const QString& markup, TFilerMode mode = TFilerMode::Document)
    {
        RegisterLocalization();
        TKnot read;
        read.ParseText(markup);
        scheme = std::make_unique<TScheme>(&TRoot::Class(), read.Name());
        // Sink and undo stack are attached before LoadRoot, so that messages raised while reading
        // are caught as well.
        scheme->SetMessageSink(&messages);
        scheme->SetUndoRedo(&undo);
        scheme->LoadRoot(Root(), mode, read);
    }
    ~TLocalizedDocument()
    {
        // This body runs before any member is destroyed, so the root leaves the sheet's element
        // while both still exist.
        if (sheet)
            Root().SetVisualParent(nullptr);
        scheme->SetUndoRedo(nullptr);
    }

    // Lays the document out on a sheet.
    void Show(int width = 800)
    {
        sheet = std::make_unique<TSheet>(scheme.get(), &settings);
        sheet->SetMaxSize(QSize(width, TSheet::kUnlimited));
        Root().SetVisualParent(&sheet->SheetElement());
        sheet->Rearrange(true);
    }

    // The cast relies on the constructor having created the scheme with TRoot::Class().
    TRoot& Root() const { return *static_cast<TRoot*>(scheme->Root()); }
    template<class T> std::vector<T*> All() const
    {
        std::vector<T*> list;
        Root().CollectAll(list);
        return list;
    }
    TElement_Multitext& Multitext(size_t index = 0) const
    {
        // at() throws on an index past the last multitext, which fails the test instead of reading
        // beyond the list.
        return *All<TElement_Multitext>().at(index);
    }
    TElement_Language& Language(const QString& name) const
    {
        // The comparison is exact. With two languages of one name the first collected is returned.
        for (TElement_Language* language : All<TElement_Language>())
            if (language->Name() == name)
                return *language;
        throw std::runtime_error("no such language");
    }
    QString Saved(TFilerMode mode = TFilerMode::Document) const
    {
        // The root is named as in DocumentMarkup, so the result can be passed to the constructor
        // again.
        TKnot knot(QStringLiteral("Doc"));
        scheme->SaveRoot(Root(), mode, knot, 0);
        return knot.AsMarkup();
    }
    // The cells of a multitext as "language=text".
    QStringList Row(size_t index = 0) const
    {
        QStringList row;
        for (TCustomMultitextCell* cell : Multitext(index).Cells().Cells())
            row << cell->LanguageName() + u'=' + cell->Text();
        return row;
    }
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (int i = 0; i < messages.Count(); ++i)
            texts << messages.GetItems(i).PlainText();
        return texts;
    }
    // Deletes a top-level element as one undoable edit of the body.
    void Delete(TVisualElement& element)
    {
        TElementPortion* portion = Root().PortionOfElement(&element);
        // From offset 0 to offset 1 of the same portion, the range covers just this element. The
        // replacement holds a pointer to it, so it must live until the call below. The null
        // content puts nothing in its place.
        const TTextRange range{{portion->Paragraph(), portion, 0},
                               {portion->Paragraph(), portion, 1}};
        TReplacement replacement;
        replacement.kind = TReplaceKind::Range;
        replacement.range = &range;
        Root().ReplaceWithContent(replacement, nullptr);
    }
};

inline QString LanguageMarkup(const QString& name)
{
    return QStringLiteral("<Language><Name Value=\"%1\"/></Language>").arg(name);
}

// A multitext named name with a "Value" per language=text pair.
inline QString MultitextMarkup(const QString& name, const QStringList& values)
{
    QString markup = QStringLiteral("<Multitext><Name Value=\"%1\"/><Cells>").arg(name);
    for (const QString& value : values) {
        // Only the first equals sign splits: "ENU=a=b" gives language ENU and text "a=b".
        const qsizetype equals = value.indexOf(u'=');
        markup += QStringLiteral("<Value Language=\"%1\"><Chars Value=\"%2\"/></Value>")
                      .arg(value.left(equals), value.mid(equals + 1));
    }
    return markup + QStringLiteral("</Cells></Multitext>");
}

inline QString DocumentMarkup(const QStringList& elements)
{
    // Breaks go between elements only, and an empty list gives an empty Doc.
    return QStringLiteral("<Doc>") + elements.join(QStringLiteral("<Br/>")) +
           QStringLiteral("</Doc>");
}
