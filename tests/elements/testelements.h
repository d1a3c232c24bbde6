/*
 * Provides small concrete elements and a scheme wrapper for loading, checking and saving documents
 * in tests. TestScheme builds a scheme whose root is a TElement_TestDoc, holding a fixed title
 * part and free TElement_TestField children. Markup is parsed into a TKnot tree that the LoadFrom
 * methods read, and SaveTo writes such a tree back for conversion to text. Setters call Changed,
 * whereas loading assigns the values directly and calls RefreshState. A field with the value "bad"
 * adds a message, which gives tests a predictable problem.
 */
#pragma once

#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "elements/visualelement.h"
#include "markup/knot.h"

#include <string>

// Small element classes for the tests: a field with a text value and a
// document root with a title part and free fields.

class TElement_TestField : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_TestField(TScheme* scheme) : TVisualElement(scheme) {}

    QString value;
    // When false, SaveTo leaves the value out, so a test can have a field that holds a value but
    // does not store it.
    bool writesValue = true;
    // Optional and not owned; it must outlive the field, since CheckValue writes to it whenever it
    // is set.
    std::string* log = nullptr;

    // The value is stored before Changed is called, because the check that follows reads it.
    void SetValue(const QString& text)
    {
        value = text;
        Changed();
    }
    bool HasValue() const override { return !value.isEmpty(); }
    bool CanBeDisabled() const override { return true; }
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override
    {
        TVisualElement::LoadFrom(loader, knot);
        value = knot.ReadString(u"Value");
        RefreshState();
    }
    // An empty value writes no key at all, so an empty field saves just what the base class
    // writes.
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override
    {
        TVisualElement::SaveTo(saver, knot);
        if (writesValue && !value.isEmpty())
            knot.WriteString(QStringLiteral("Value"), value);
    }

protected:
    // Logs before testing the value, so good values leave a trace too and a test can count the
    // checks. The value "x" adds "check(x) ".
    void CheckValue() override
    {
        if (log)
            *log += "check(" + value.toStdString() + ") ";
        if (value == u"bad")
            Messages().AddText(TMessageLevel::Invalid, QStringLiteral("bad value"));
    }
};

class TElement_TestDoc : public TVisualElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_TestDoc(TScheme* scheme) : TVisualElement(scheme)
    {
        title = CreatePart<TElement_TestField>(this);
        // Assigned directly rather than through SetValue, so building the document does not count
        // as a change.
        title->value = QStringLiteral("Untitled");
        // Adds the flag to the options that the part already has instead of replacing them.
        title->SetOptions(title->Options() | eoTracked);
    }

    TElement_TestField* title;
    // Codes are appended as decimal numbers with no separator, so expected strings must be built
    // with std::to_string in the same way.
    std::string messages; // what the owner heard from its parts

    // The classes that LoadFrom accepts for children. The pointer stays valid because Class()
    // returns a static object.
    TElementClasses FreeClasses() const { return {&TElement_TestField::Class()}; }

    void PartKnotName(TElement* part, const TSchemeFiler&, QString& name) override
    {
        name = part == title ? QStringLiteral("Title") : QString();
    }
    // Keeps messages from the title whose code is emHasValueChanged or higher and ignores the
    // rest. It returns false for every message, recorded or not.
    bool PartMessage(TElement* part, TNodeMessage msg, TNotifyParam, TNotifyParam) override
    {
        if (part == title && msg >= emHasValueChanged)
            messages += std::to_string(msg);
        return false;
    }
    // The Title knot belongs to the part made in the constructor. Without the name test it would
    // also produce a second, free field.
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override
    {
        TVisualElement::LoadFrom(loader, knot);
        for (TKnot* child = knot.FirstKnot(); child; child = child->NextKnot())
            if (child->Name() != u"Title")
                CreateChildFromKnot(loader, *child, nullptr, FreeClasses());
    }
    // Parts are left out of the loop, so the title is not written again as a free child. Nodes
    // that are not elements fail the cast and are passed over.
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override
    {
        TVisualElement::SaveTo(saver, knot);
        for (TNode* node = FirstChild(); node; node = node->NextSibling())
            if (auto* child = dynamic_cast<TElement*>(node); child && !child->IsPart())
                SaveChildToKnot(saver, *child, knot);
    }
};

// The object is made on the first call, which first obtains the base class object through
// TVisualElement::Class(). As the function is inline, all translation units share one object, and
// its address can serve as the identity of the class.
inline const TElementClass& TElement_TestField::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_TestField"),
                                            &TVisualElement::Class(),
                                            &CreateElementOf<TElement_TestField>);
    return elementClass;
}

inline const TElementClass& TElement_TestDoc::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_TestDoc"),
                                            &TVisualElement::Class(),
                                            &CreateElementOf<TElement_TestDoc>);
    return elementClass;
}

// A scheme of the test document kind with a message sink.
struct TestScheme
{
    // Declared before the scheme, which keeps a pointer to it, and therefore destroyed after it.
    TElementMessages sink;
    TScheme scheme{&TElement_TestDoc::Class(), QStringLiteral("TestDoc")};

    TestScheme() { scheme.SetMessageSink(&sink); }
    // The unchecked cast relies on the scheme being built with TElement_TestDoc::Class() as its
    // root class.
    TElement_TestDoc& Doc() { return *static_cast<TElement_TestDoc*>(scheme.Root()); }

    // Loads into the root that already exists; the knot tree is needed just for the duration of
    // the call.
    void Load(const char* markup, TFilerMode mode = TFilerMode::Document)
    {
        TKnot knot;
        knot.ParseText(QString::fromUtf8(markup));
        scheme.LoadRoot(*scheme.Root(), mode, knot);
    }
    QString Saved(TFilerMode mode = TFilerMode::Document)
    {
        TKnot knot;
        scheme.SaveRoot(*scheme.Root(), mode, knot, 0);
        return knot.AsMarkup();
    }
    // Copies the messages as plain text in sink order, so a test can compare the whole list at
    // once.
    QStringList SinkTexts() const
    {
        QStringList texts;
        for (int i = 0; i < sink.Count(); ++i)
            texts.append(sink.GetItems(i).PlainText());
        return texts;
    }
};

// A code-mode root that keeps the document's markup as one string.
class TElement_TestCode : public TElement, public ITextElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_TestCode(TScheme* scheme) : TElement(scheme) {}

    QString Text() const override { return m_text; }
    // Unlike LoadFrom, which sets m_text directly, this reports the new text as a change.
    void SetText(const QString& text) override
    {
        m_text = text;
        Changed();
    }
    bool HasValue() const override { return !m_text.isEmpty(); }
    void LoadFrom(TSchemeLoader& loader, TKnot& knot) override
    {
        TElement::LoadFrom(loader, knot);
        m_text = knot.ReadString(u"Text");
        RefreshState();
    }
    // Writes the key even for an empty text, unlike TElement_TestField, which leaves it out.
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override
    {
        TElement::SaveTo(saver, knot);
        knot.WriteString(QStringLiteral("Text"), m_text);
    }

private:
    QString m_text;
};

inline const TElementClass& TElement_TestCode::Class()
{
    static const TElementClass elementClass(QStringLiteral("TElement_TestCode"),
                                            &TElement::Class(),
                                            &CreateElementOf<TElement_TestCode>);
    return elementClass;
}
