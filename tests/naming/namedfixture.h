/*
 * Supplies the test elements and the document that the naming tests run on. Markup is parsed into
 * a knot, loaded into a scheme under a namespace root, edited through the elements' own editing
 * calls and saved back to text for comparison. The element classes cover the naming modes, a plain
 * named element and texts that hold them; they become loadable through the list of known classes
 * and typeable through the lists of insertable ones. TNamedDocument ties the lifetimes together,
 * and its member order matters.
 */
#pragma once

#include "elements/elementmessages.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "foundation/undoredo.h"
#include "markup/knot.h"
#include "naming/checknamesbox.h"
#include "naming/namedelement.h"
#include "naming/namefield.h"
#include "naming/namespaceroot.h"
#include "naming/referenceelement.h"
#include "render/sheetsettings.h"
#include "textor/textoreditoperation.h"

#include <QStringList>

#include <memory>

// Sets the generic root's known classes for one test.
class TKnownClassesScope
{
public:
    // Keeps the former list before replacing it, so scopes can be nested as long as they end in
    // reverse order, as local documents do.
    explicit TKnownClassesScope(TElementClasses classes) : m_previous(TGenericRoot::KnownClasses())
    {
        TGenericRoot::SetKnownClasses(std::move(classes));
    }
    ~TKnownClassesScope() { TGenericRoot::SetKnownClasses(std::move(m_previous)); }
    // A copy would put the former list back a second time, possibly over a newer one.
    TKnownClassesScope(const TKnownClassesScope&) = delete;
    TKnownClassesScope& operator=(const TKnownClassesScope&) = delete;

private:
    TElementClasses m_previous;
};

// An element named by its name field, stored as the part "Name".
class TElement_TestNamed : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_TestNamed(TScheme* scheme) : TVisualElement(scheme)
    {
        // Making the field a part settles who owns it; the visual parent on the next line is a
        // separate link that makes it show inside this element.
        m_name = CreatePart<TNameField>(this);
        m_name->SetVisualParent(this);
    }
    TNameField& Name() const { return *m_name; }
    // Saving and loading must agree on the part's name. The part is recognised by its pointer, and
    // other parts keep the name that the base class gives them.
    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override
    {
        if (part == m_name)
            name = QStringLiteral("Name");
        else
            TVisualElement::PartKnotName(part, filer, name);
    }

private:
    TNameField* m_name;
};

// The descriptor is a function-local static, built on first use and the same object from then on,
// so its address can identify the class. It links to the parent's descriptor and to the function
// that creates an instance. In markup the TElement_ prefix is dropped: the tests write TestNamed
// or TestValue.
inline const TElementClass& TElement_TestNamed::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_TestNamed"),
                                            &TVisualElement::Class(),
                                            &CreateElementOf<TElement_TestNamed>);
    return elementClass;
}

// Named elements of the three kinds of naming mode: a value whose visibility
// the user chooses (mode 3, public at first; mode 4, private at first) and a
// private one whose visibility is fixed (mode 2). Each has a content.
template<TNamingMode Mode> class TTestModeNamed : public TNamedElementWithContent
{
public:
    explicit TTestModeNamed(TScheme* scheme) : TNamedElementWithContent(scheme) {}
    // The mode is fixed by the type, so a test chooses it by choosing the class.
    TNamingMode NamingMode() const override { return Mode; }
};

class TElement_TestValue : public TTestModeNamed<3>
{
    TESSEL_ELEMENT_CLASS
public:
    // The only one of the three with a description and an expand button, so tests of those two
    // need this class.
    explicit TElement_TestValue(TScheme* scheme) : TTestModeNamed(scheme)
    {
        CreateDescription();
        CreateExpandButton(true);
    }
};
inline const TElementClass& TElement_TestValue::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_TestValue"),
                                            &TNamedElementWithContent::Class(),
                                            &CreateElementOf<TElement_TestValue>);
    return elementClass;
}

// Starts private but can be changed; it takes the base constructor as it is and has no
// description.
class TElement_TestHidden : public TTestModeNamed<4>
{
    TESSEL_ELEMENT_CLASS
public:
    using TTestModeNamed::TTestModeNamed;
};
inline const TElementClass& TElement_TestHidden::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_TestHidden"),
                                            &TNamedElementWithContent::Class(),
                                            &CreateElementOf<TElement_TestHidden>);
    return elementClass;
}

// Its visibility is fixed, which lets tests check that a choice is ignored.
class TElement_TestPrivate : public TTestModeNamed<2>
{
    TESSEL_ELEMENT_CLASS
public:
    using TTestModeNamed::TTestModeNamed;
};
inline const TElementClass& TElement_TestPrivate::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_TestPrivate"),
                                            &TNamedElementWithContent::Class(),
                                            &CreateElementOf<TElement_TestPrivate>);
    return elementClass;
}

// A reference whose text may hold elements, as "<create here>" puts them.
class TElement_TestHolding : public TReferenceElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_TestHolding(TScheme* scheme) : TReferenceElement(scheme)
    {
        // Adds to the behaviour of a reference instead of replacing it, unlike the page below,
        // which sets its flags outright.
        SetBehaviour(Behaviour() | tbContent);
    }
    // Does not call the base, so a TestValue is the only class offered here.
    void CollectInsertableClasses(TElementClasses& classes) override
    {
        classes.push_back(&TElement_TestValue::Class());
    }
};
inline const TElementClass& TElement_TestHolding::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_TestHolding"),
                                            &TReferenceElement::Class(),
                                            &CreateElementOf<TElement_TestHolding>);
    return elementClass;
}

// A text that holds named elements and references.
class TElement_TestPage : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_TestPage(TScheme* scheme) : TTextorElement(scheme)
    {
        SetCharOptions(tcoAnyText);
        SetBehaviour(tbContent | tbContainerFrame);
    }
    // These seven classes and the page itself form the known list in TNamedDocument. A new test
    // class belongs in both lists if it is to be loaded from markup and typed into a page.
    void CollectInsertableClasses(TElementClasses& classes) override
    {
        classes.push_back(&TElement_TestNamed::Class());
        classes.push_back(&TReferenceElement::Class());
        classes.push_back(&TElement_TestValue::Class());
        classes.push_back(&TElement_TestHidden::Class());
        classes.push_back(&TElement_TestPrivate::Class());
        classes.push_back(&TCheckNamesBox::Class());
        classes.push_back(&TElement_TestHolding::Class());
    }
};

inline const TElementClass& TElement_TestPage::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_TestPage"),
                                            &TTextorElement::Class(),
                                            &CreateElementOf<TElement_TestPage>);
    return elementClass;
}

// A document of pages under a namespace root, with an undo stack.
struct TNamedDocument
{
    // Members are built from top to bottom and destroyed in reverse. The known classes are
    // therefore set before anything loads and restored last, messages and undo outlive the scheme
    // that points to them, and the sheet goes before the settings and scheme it was given.
    TKnownClassesScope known{{&TElement_TestPage::Class(), &TElement_TestNamed::Class(),
                              &TReferenceElement::Class(), &TElement_TestValue::Class(),
                              &TElement_TestHidden::Class(), &TElement_TestPrivate::Class(),
                              &TCheckNamesBox::Class(), &TElement_TestHolding::Class()}};
    TElementMessages messages;
    TUndoRedo undo;
    std::unique_ptr<TScheme> scheme;
    TSheetSettings settings{nullptr};
    std::unique_ptr<TSheet> sheet;

    explicit TNamedDocument(const QString& markup = QStringLiteral("<Doc/>"),
                            TFilerMode mode = TFilerMode::Document)
    {
        // Each edit a second after the last, so that no two edits merge.
        TTextorEditOperation::SetClock([] {
            // Being static, the time runs on across documents instead of starting again with each
            // one.
            static QDateTime now = QDateTime::currentDateTimeUtc();
            now = now.addSecs(1);
            return now;
        });
        TKnot read;
        read.ParseText(markup);
        // The root takes its name from the parsed markup, so parsing has to come first.
        scheme = std::make_unique<TScheme>(&TNamespaceRoot::Class(), read.Name());
        // Set before loading, so that messages raised while the markup is read have somewhere to
        // go.
        scheme->SetMessageSink(&messages);
        scheme->SetUndoRedo(&undo);
        scheme->LoadRoot(Root(), mode, read);
    }
    ~TNamedDocument()
    {
        // The root belongs to the scheme and outlives the sheet, so it must leave the sheet's
        // element before the members are destroyed.
        if (sheet)
            Root().SetVisualParent(nullptr);
        // Unhooks the stack while scheme and stack both exist.
        scheme->SetUndoRedo(nullptr);
        TTextorEditOperation::SetClock(nullptr);
    }

    // Lays the document out on a sheet.
    void Show(int width = 800)
    {
        // The width limit is set before the root is attached and arranged, so the first layout
        // already uses it. The height is left open.
        sheet = std::make_unique<TSheet>(scheme.get(), &settings);
        sheet->SetMaxSize(QSize(width, TSheet::kUnlimited));
        Root().SetVisualParent(&sheet->SheetElement());
        sheet->Rearrange(true);
    }

    // The cast relies on the constructor, which creates the scheme with TNamespaceRoot as its root
    // class.
    TNamespaceRoot& Root() const { return *static_cast<TNamespaceRoot*>(scheme->Root()); }
    TNamespace& Namespace() const { return *Root().GeneralNamespace(); }

    // A new page at the end of the document.
    TElement_TestPage& AddPage()
    {
        // The null passed to MoveTo names no element to stand before, so the page goes last. The
        // tree link and the visual link are set separately.
        auto* page = new TElement_TestPage(scheme.get());
        page->MoveTo(&Root(), nullptr);
        page->SetVisualParent(&Root());
        return *page;
    }
    // A named element typed into page, then named as one edit each.
    TElement_TestNamed& AddNamed(TElement_TestPage& page, const QString& name)
    {
        auto* named = static_cast<TElement_TestNamed*>(
            page.InsertNewElement(TElement_TestNamed::Class(), nullptr));
        named->Name().EditValue(name);
        return *named;
    }
    // A new element of class typed into page, named as the naming settings say.
    template<class T> T& Insert(TElement_TestPage& page)
    {
        // Casting is sound because the class asked for is T's own. The insertion goes through the
        // page as typing would, so it can be undone.
        return *static_cast<T*>(page.InsertNewElement(T::Class(), nullptr));
    }
    // Makes two edits, the insertion and then the text; setting the text is what gives the
    // reference a name to look for.
    TReferenceElement& AddReference(TElement_TestPage& page, const QString& text)
    {
        auto* reference = static_cast<TReferenceElement*>(
            page.InsertNewElement(TReferenceElement::Class(), nullptr));
        reference->EditValue(text);
        return *reference;
    }

    // Text is what the tests compare. The mode decides what is in it: a snapshot also holds undo
    // details such as keys.
    QString Saved(TFilerMode mode = TFilerMode::Document) const
    {
        TKnot knot(QStringLiteral("Doc"));
        scheme->SaveRoot(Root(), mode, knot, 0);
        return knot.AsMarkup();
    }

    // Matches derived classes too: All<TNamedElement> finds TestValue, TestHidden and TestPrivate
    // but not TestNamed, which derives from TVisualElement. The pointers are borrowed, so an edit
    // that removes an element leaves its entry stale.
    template<class T> std::vector<T*> All() const
    {
        std::vector<T*> found;
        Root().ForEach([&found](TNode* node) {
            if (auto* element = dynamic_cast<T*>(node))
                found.push_back(element);
        });
        return found;
    }

    // Each reference as "text -> target name (messages)", in document order.
    QStringList Resolution() const
    {
        // Each reference is validated before it is read, so its messages fit its present target.
        // One typed as "x" that finds nothing and has no messages gives "x -> -".
        QStringList lines;
        for (TCustomReferenceElement* reference : All<TCustomReferenceElement>()) {
            reference->Validate();
            QString line =
                reference->Text() + QStringLiteral(" -> ") +
                (reference->Target() ? reference->Target()->Name() : QStringLiteral("-"));
            if (const TElementMessages* list = reference->MessagesIfAny())
                for (int i = 0; i < list->Count(); ++i)
                    line += QStringLiteral(" (") + list->GetItems(i).PlainText() + u')';
            lines << line;
        }
        return lines;
    }
};
